// The HID seam over the simulated KT900's bus. Every call is traced on the
// "hid" channel (docs/simulator.md).
#include <cstdio>
#include <span>

#include "platform/hid.h"
#include "platform/sim/sim_device_error.h"
#include "sim/bus.h"
#include "sim/kt900.h"
#include "sim/mcu.h"
#include "sim/mcu_isp_loader.h"
#include "sim/trace.h"

namespace platform::hid {

// A handle keeps only its path, and every transfer looks the endpoint up again, so a device that
// has gone fails; a nonblocking handle reads with a zero time-out.
struct Device {
  std::string path;
  std::string label;  // "vvvv:pppp:IF"
  bool nonblocking = false;
};

namespace {

// Prints each ID as four hex digits, so 0x1a2b and 0x0003 give 1a2b:0003; the buffer fits those
// nine characters plus the terminator.
std::string Label(uint16_t vendorId, uint16_t productId) {
  char text[16];
  std::snprintf(text, sizeof text, "%04x:%04x", vendorId, productId);
  return text;
}

// Appends the interface number, as in 1a2b:0003:1.
std::string Label(const sim::HidInterfaceInfo& info) {
  return Label(info.vendorId, info.productId) + ":" + std::to_string(info.interfaceNumber);
}

// A wanted ID of 0 matches any device.
bool Matches(uint16_t wanted, uint16_t actual) { return wanted == 0 || wanted == actual; }

}  // namespace

int Init() {
  // The scenario can make initialisation fail, and Init then returns -1.
  const bool fails = sim::Device().scenario().GetBool("isp", "hid_init_fails", false);
  sim::trace::Record("hid").Str("op", "init").Bool("ok", !fails);
  return fails ? -1 : 0;
}

int Exit() { return 0; }

std::vector<DeviceInfo> Enumerate(uint16_t vendorId, uint16_t productId) {
  sim::Kt900& kt900 = sim::Device();
  // The MCU is told of the enumeration before the bus is listed, so the list reflects any change
  // it makes to the bus.
  kt900.mcu().OnEnumerate();
  std::vector<DeviceInfo> out;
  for (const auto& hid : kt900.bus().HidInterfaces()) {
    if (!Matches(vendorId, hid.vendorId) || !Matches(productId, hid.productId)) continue;
    out.push_back({hid.path, hid.vendorId, hid.productId, hid.interfaceNumber, hid.usagePage, hid.usage});
  }
  sim::trace::Record("hid")
      .Str("op", "enumerate")
      .Str("dev", Label(vendorId, productId))
      .Int("count", static_cast<int64_t>(out.size()));
  return out;
}

Device* OpenPath(const std::string& path) {
  sim::Kt900& kt900 = sim::Device();
  for (const auto& hid : kt900.bus().HidInterfaces()) {
    if (hid.path != path) continue;
    auto endpoint = kt900.bus().FindHid(path);
    // An endpoint that acts as an open gate may refuse the open; an endpoint without a gate always
    // accepts.
    auto* gate = dynamic_cast<sim::HidOpenGate*>(endpoint.get());
    const bool ok = endpoint != nullptr && (gate == nullptr || gate->AcceptOpen());
    // A listed path with no endpoint behind it is kept as gone, and a refusing gate as refused.
    sim_backend::KeepOutcome(ok, path, endpoint == nullptr);
    sim::trace::Record("hid").Str("op", "open").Str("dev", Label(hid)).Bool("ok", ok);
    if (!ok) return nullptr;
    // New handles start out blocking.
    return new Device{path, Label(hid), false};
  }
  // A path not on the bus is kept as a gone device and traced with an empty device label.
  sim_backend::KeepFailure(path, true);
  sim::trace::Record("hid").Str("op", "open").Str("dev", "").Bool("ok", false);
  return nullptr;
}

int SetNonblocking(Device* device, bool nonblocking) {
  if (device == nullptr) return -1;
  device->nonblocking = nonblocking;
  return 0;
}

int ReadTimeout(Device* device, uint8_t* data, std::size_t length, int timeoutMs) {
  if (device == nullptr) return -1;
  auto endpoint = sim::Device().bus().FindHid(device->path);
  const int result =
      endpoint == nullptr ? -1 : endpoint->Read(std::span<uint8_t>(data, length), device->nonblocking ? 0 : timeoutMs);
  // A blocking read that returns 0 with a non-negative time-out is kept as a no-report error for
  // the path, in place of the general outcome.
  if (result == 0 && timeoutMs >= 0 && !device->nonblocking) {
    SetNoReportError(device->path, timeoutMs);
  } else {
    sim_backend::KeepOutcome(result >= 0, device->path, endpoint == nullptr);
  }
  // Only the bytes actually read are traced, so an error result traces no data.
  const std::size_t got = result > 0 ? static_cast<std::size_t>(result) : 0;
  sim::trace::Record("hid").Str("op", "read").Str("dev", device->label).Hex("data", {data, got}).Int("ret", result);
  return result;
}

int Write(Device* device, const uint8_t* data, std::size_t length) {
  if (device == nullptr) return -1;
  auto endpoint = sim::Device().bus().FindHid(device->path);
  const bool ok = endpoint != nullptr && endpoint->Write(std::span<const uint8_t>(data, length));
  sim_backend::KeepOutcome(ok, device->path, endpoint == nullptr);
  sim::trace::Record("hid").Str("op", "write").Str("dev", device->label).Hex("data", {data, length}).Bool("ok", ok);
  // Success reports the whole length as written.
  return ok ? static_cast<int>(length) : -1;
}

void Close(Device* device) {
  if (device == nullptr) return;
  // The trace comes before delete because the label lives in the handle.
  sim::trace::Record("hid").Str("op", "close").Str("dev", device->label);
  delete device;
}

}  // namespace platform::hid
