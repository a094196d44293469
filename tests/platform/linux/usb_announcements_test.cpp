// What USB devices announce, remembered while each stays at its address: the
// repeated scans of one ENE step ask a device once, a new device at the same
// address is asked again, and hubs are never asked.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/usb_announcements.h"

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

}  // namespace
