// The simulated bus: a device's HID interfaces arrive together, so that
// whoever watches the bus (the emulated kernel's mirror, an enumeration)
// never finds the device with only some of them.
#include "sim/bus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint16_t kVendorId = 0x3B6D;

sim::Bus::HidInterface Interface(uint16_t productId, int number, std::shared_ptr<sim::HidEndpoint> endpoint) {
  sim::HidInterfaceInfo info;
  info.vendorId = kVendorId;
  info.productId = productId;
  info.interfaceNumber = number;
  return {info, std::move(endpoint)};
}

TEST(SimBus, DeviceInterfacesArriveInTheOrderGivenWithTheirEndpoints) {
  sim::Bus bus;
  auto direct = std::make_shared<sim::HidEndpoint>();
  auto bridge = std::make_shared<sim::HidEndpoint>();
  const auto paths = bus.AddHidDevice({Interface(0xE731, 0, direct), Interface(0xE731, 5, bridge)});
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_NE(paths[0], paths[1]);
  EXPECT_EQ(bus.FindHid(paths[0]), direct);
  EXPECT_EQ(bus.FindHid(paths[1]), bridge);
  const auto present = bus.HidInterfaces();
  ASSERT_EQ(present.size(), 2u);
  EXPECT_EQ(present[0].path, paths[0]);
  EXPECT_EQ(present[0].interfaceNumber, 0);
  EXPECT_EQ(present[1].path, paths[1]);
  EXPECT_EQ(present[1].interfaceNumber, 5);
}

// A watcher polling the bus while devices of two interfaces arrive one after
// another must count 0 or 2 interfaces of each, never 1.
TEST(SimBus, WatcherNeverSeesADeviceWithPartOfItsInterfaces) {
  sim::Bus bus;
  constexpr uint16_t kDevices = 400;
  std::atomic<bool> done{false};
  std::atomic<int> partial{0};
  std::thread watcher([&] {
    while (!done.load()) {
      std::map<uint16_t, int> counts;
      for (const auto& info : bus.HidInterfaces()) ++counts[info.productId];
      for (const auto& [productId, count] : counts) {
        if (count != 2) partial.fetch_add(1);
      }
    }
  });
  for (uint16_t productId = 1; productId <= kDevices; ++productId) {
    bus.AddHidDevice({Interface(productId, 0, std::make_shared<sim::HidEndpoint>()),
                      Interface(productId, 5, std::make_shared<sim::HidEndpoint>())});
  }
  done.store(true);
  watcher.join();
  EXPECT_EQ(partial.load(), 0);
  EXPECT_EQ(bus.HidInterfaces().size(), 2u * kDevices);
}

}  // namespace
