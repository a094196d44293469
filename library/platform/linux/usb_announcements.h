// What the USB devices of the machine announce in their Microsoft OS
// descriptors, remembered per device while it stays at its address, so that
// the repeated scans of one ENE step ask each device once. A device is known
// by its bus, address, device descriptor and the USB library's own object for
// it: a device that comes back at the same address (after a restart) is a new
// object, and is asked again.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/linux/ms_os_descriptors.h"

namespace platform::winusb {

struct UsbDeviceKey {
  const void* identity = nullptr;
  uint8_t bus = 0;
  uint8_t address = 0;
  std::array<uint8_t, 18> descriptor{};  // the device descriptor as on the wire
  bool operator==(const UsbDeviceKey&) const = default;
};

// Hubs (device class 9) announce no functions of their own; they are never opened.
bool IsHub(const UsbDeviceKey& key);

class AnnouncementCache {
 public:
  using Announcements = std::vector<msos::InterfaceGuids>;
  // nullopt: the device could not be asked (refused, gone, no answer in time).
  using Reader = std::function<std::optional<Announcements>()>;
  // Called once for each identity the cache lets go of.
  using Release = std::function<void(const void* identity)>;

  explicit AnnouncementCache(Release release);
  ~AnnouncementCache();
  AnnouncementCache(const AnnouncementCache&) = delete;
  AnnouncementCache& operator=(const AnnouncementCache&) = delete;

  // What `key` announced, asked through `read` unless known; a device that
  // could not be asked announces nothing this time and is asked again next time.
  Announcements Get(const UsbDeviceKey& key, const Reader& read);
  // Forgets the devices that are not in `present`.
  void KeepOnly(std::span<const UsbDeviceKey> present);

 private:
  struct Entry {
    UsbDeviceKey key;
    Announcements announcements;
  };
  Release release_;
  std::vector<Entry> entries_;
};

}  // namespace platform::winusb
