/*
 * Caches what each USB device announced, found by bus and address. An entry is replaced when the
 * full key differs, and each identity it drops is handed to the release callback. KeepOnly prunes
 * the cache after a scan, and the destructor releases everything.
 */
#include "platform/linux/usb_announcements.h"

#include <algorithm>

namespace platform::winusb {

namespace {
constexpr std::size_t kDeviceClassOffset = 4;
constexpr uint8_t kHubClass = 9;
}  // namespace

bool IsHub(const UsbDeviceKey& key) { return key.descriptor[kDeviceClassOffset] == kHubClass; }

AnnouncementCache::AnnouncementCache(Release release) : release_(std::move(release)) {}

AnnouncementCache::~AnnouncementCache() { KeepOnly({}); }

AnnouncementCache::Announcements AnnouncementCache::Get(const UsbDeviceKey& key, const Reader& read) {
  auto at = std::find_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return e.key.bus == key.bus && e.key.address == key.address; });
  if (at != entries_.end()) {
    // A match needs the same identity and descriptor too, not just the same address.
    if (at->key == key) return at->announcements;
    // Another device at that address now: what the old one said is void.
    release_(at->key.identity);
    entries_.erase(at);
  }
  auto announced = read();
  // A failed read is not stored, so the device is asked again next time.
  if (!announced) return {};
  entries_.push_back({key, *announced});
  return std::move(*announced);
}

void AnnouncementCache::KeepOnly(std::span<const UsbDeviceKey> present) {
  std::erase_if(entries_, [&](const Entry& e) {
    if (std::find(present.begin(), present.end(), e.key) != present.end()) return false;
    release_(e.key.identity);
    return true;
  });
}

}  // namespace platform::winusb
