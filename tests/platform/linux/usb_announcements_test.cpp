// WinUSB through libusb. What USB devices announce, remembered while each
// stays at its address: the repeated scans of one ENE step ask a device once,
// a new device at the same address is asked again, and hubs are never asked.
// The vendor control transfers, as libusb is asked for them.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/last_error.h"
#include "platform/linux/usb_announcements.h"
#include "platform/linux/winusb_linux.h"

namespace {

using platform::winusb::AnnouncementCache;
using platform::winusb::UsbDeviceKey;

constexpr const char* kEneGuid = "{6987B675-8CBC-4BD3-A557-C627CEA223DC}";

// Devices stand in for the USB library's objects; their addresses are the identities.
struct FakeDevice {
  int id;
};

UsbDeviceKey Key(const FakeDevice& device, uint8_t address, uint8_t deviceClass = 0, uint8_t productLow = 0x19) {
  UsbDeviceKey key;
  key.identity = &device;
  key.bus = 1;
  key.address = address;
  key.descriptor = {18, 1, 0x01, 0x02, deviceClass, 0, 0, 64, 0x6D, 0x3B, productLow, 0x0A, 0, 1, 1, 2, 3, 1};
  return key;
}

class AnnouncementCacheTest : public testing::Test {
 protected:
  std::vector<const void*> released_;  // outlives the cache, which lets go at its end
  AnnouncementCache cache_{[this](const void* identity) { released_.push_back(identity); }};
  std::map<const void*, int> asked_;

  // A reader that counts, and answers with `guid` (or cannot ask when nullopt).
  AnnouncementCache::Reader Reader(const UsbDeviceKey& key, std::optional<std::string> guid) {
    return [this, key, guid]() -> std::optional<AnnouncementCache::Announcements> {
      ++asked_[key.identity];
      if (!guid) return std::nullopt;
      return AnnouncementCache::Announcements{{0, {*guid}}};
    };
  }
};

TEST_F(AnnouncementCacheTest, DeviceAtItsAddressIsAskedOncePerStep) {
  const FakeDevice ene{1};
  const auto key = Key(ene, 7);
  // The bootloader search scans up to ten times.
  for (int scan = 0; scan < 10; ++scan) {
    const auto announced = cache_.Get(key, Reader(key, kEneGuid));
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].guids, std::vector<std::string>{kEneGuid});
    cache_.KeepOnly(std::vector{key});
  }
  EXPECT_EQ(asked_[&ene], 1);
  EXPECT_TRUE(released_.empty());
}

// Whatever makes a device at the same address another device: it is asked
// again, and the old one is let go.
TEST_F(AnnouncementCacheTest, AnotherDeviceAtTheSameAddressIsAskedAgain) {
  const FakeDevice before{1};
  const FakeDevice after{2};
  struct Case {
    const char* what;
    UsbDeviceKey next;
  };
  const Case cases[] = {
      {"new object", Key(after, 7)},
      {"same object, other descriptor", Key(before, 7, 0, 0x20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AnnouncementCache cache([this](const void* identity) { released_.push_back(identity); });
    released_.clear();
    asked_.clear();
    const auto first = Key(before, 7);
    cache.Get(first, Reader(first, kEneGuid));
    const auto announced = cache.Get(c.next, Reader(c.next, "{8B0F5A33-31D5-4532-B75B-79D41C7C3283}"));
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].guids[0], "{8B0F5A33-31D5-4532-B75B-79D41C7C3283}");
    EXPECT_EQ(asked_[first.identity] + (c.next.identity == first.identity ? 0 : asked_[c.next.identity]), 2);
    EXPECT_EQ(released_, std::vector<const void*>{&before});
  }
}

TEST_F(AnnouncementCacheTest, DeviceThatCouldNotBeAskedIsAskedAgain) {
  const FakeDevice refused{1};
  const auto key = Key(refused, 9);
  EXPECT_TRUE(cache_.Get(key, Reader(key, std::nullopt)).empty());
  const auto announced = cache_.Get(key, Reader(key, kEneGuid));
  EXPECT_EQ(announced.size(), 1u);
  EXPECT_EQ(asked_[&refused], 2);
}

TEST_F(AnnouncementCacheTest, GoneDevicesAreForgottenAndLetGoOnce) {
  const FakeDevice stays{1};
  const FakeDevice goes{2};
  const auto kept = Key(stays, 3);
  const auto gone = Key(goes, 4);
  cache_.Get(kept, Reader(kept, kEneGuid));
  cache_.Get(gone, Reader(gone, kEneGuid));
  cache_.KeepOnly(std::vector{kept});
  EXPECT_EQ(released_, std::vector<const void*>{&goes});
  // Back at the same address: asked again.
  cache_.Get(gone, Reader(gone, kEneGuid));
  EXPECT_EQ(asked_[&goes], 2);
  EXPECT_EQ(asked_[&stays], 1);
}

TEST_F(AnnouncementCacheTest, EverythingHeldIsLetGoAtTheEnd) {
  const FakeDevice device{1};
  {
    AnnouncementCache cache([this](const void* identity) { released_.push_back(identity); });
    const auto key = Key(device, 5);
    cache.Get(key, Reader(key, kEneGuid));
  }
  EXPECT_EQ(released_, std::vector<const void*>{&device});
}

TEST(UsbDeviceKeyTest, OnlyHubsAreHubs) {
  const FakeDevice device{1};
  EXPECT_TRUE(platform::winusb::IsHub(Key(device, 1, 9)));
  for (const uint8_t deviceClass : {0x00, 0xEF, 0xFF, 0x0E}) {
    EXPECT_FALSE(platform::winusb::IsHub(Key(device, 1, deviceClass))) << int(deviceClass);
  }
}

// What the fake libusb was asked, and how it answers.
struct FakeTransfer {
  int result = 0;  // >= 0: the bytes moved
  libusb_device_handle* handle = nullptr;
  platform::winusb::SetupPacket setup;
  uint8_t* data = nullptr;
  unsigned timeoutMs = 0;
  int calls = 0;
};
FakeTransfer gTransfer;

int FakeControlTransfer(libusb_device_handle* handle, uint8_t requestType, uint8_t request, uint16_t value,
                        uint16_t index, unsigned char* data, uint16_t length, unsigned int timeoutMs) {
  ++gTransfer.calls;
  gTransfer.handle = handle;
  gTransfer.setup = {requestType, request, value, index, length};
  gTransfer.data = data;
  gTransfer.timeoutMs = timeoutMs;
  return gTransfer.result;
}

// Each register transfer goes to libusb as it is, given 5 s; a failure ends
// it false with the path and libusb's name for the error.
TEST(WinUsbControlTransfer, GoesToLibusbWithItsTimeOut) {
  struct Case {
    const char* name;
    platform::winusb::SetupPacket setup;
    int result;
    platform::DeviceError code;
  };
  const Case cases[] = {
      {"register read", {0xC0, 0x81, 0x0000, 0xB500, 5}, 5, platform::DeviceError::kNone},
      {"register write", {0x40, 0x80, 0x0001, 0x2000, 128}, 128, platform::DeviceError::kNone},
      {"time-out", {0xC0, 0x81, 0x0000, 0xB500, 5}, LIBUSB_ERROR_TIMEOUT, platform::DeviceError::kTimedOut},
      {"stall", {0x40, 0x80, 0x0000, 0xB500, 1}, LIBUSB_ERROR_PIPE, platform::DeviceError::kStalled},
  };
  int device = 0;
  auto* const handle = reinterpret_cast<libusb_device_handle*>(&device);
  uint8_t data[128] = {};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gTransfer = FakeTransfer{};
    gTransfer.result = c.result;
    platform::ClearLastDeviceError();
    uint32_t transferred = 99;
    EXPECT_EQ(
        platform::winusb::ControlTransferOn(handle, "usb:001:007:0", c.setup, data, transferred, FakeControlTransfer),
        c.result >= 0);
    ASSERT_EQ(gTransfer.calls, 1);
    EXPECT_EQ(gTransfer.handle, handle);
    EXPECT_EQ(gTransfer.setup.bmRequestType, c.setup.bmRequestType);
    EXPECT_EQ(gTransfer.setup.bRequest, c.setup.bRequest);
    EXPECT_EQ(gTransfer.setup.wValue, c.setup.wValue);
    EXPECT_EQ(gTransfer.setup.wIndex, c.setup.wIndex);
    EXPECT_EQ(gTransfer.setup.wLength, c.setup.wLength);
    EXPECT_EQ(gTransfer.data, data);
    EXPECT_EQ(gTransfer.timeoutMs, 5000u);
    EXPECT_EQ(transferred, c.result >= 0 ? static_cast<uint32_t>(c.result) : 0u);
    EXPECT_EQ(platform::GetLastDeviceError().code, c.code);
    if (c.result < 0) {
      EXPECT_EQ(platform::GetLastDeviceError().text, std::string("usb:001:007:0: ") + libusb_error_name(c.result));
    }
  }
}

}  // namespace
