// HID class access on the simulated KT900's bus. Every report is traced on
// the "hidclass" channel; a handle keeps its path, so a device that has gone
// away (or come back under a new path) fails its transfers.
#include <cstdio>
#include <optional>

#include "platform/hid_class.h"
#include "platform/sim/sim_device_error.h"
#include "sim/clock.h"
#include "sim/kt900.h"
#include "sim/mcu.h"
#include "sim/trace.h"

namespace {

struct SimHidHandle {
  std::string path;
  std::string dev;  // "vvvv:pppp" for the trace
};

std::optional<SimHidHandle> OpenSimHid(const std::string& path) {
  sim::Kt900& device = sim::Device();
  if (device.bus().FindHid(path) == nullptr) {
    platform::sim_backend::KeepFailure(path, true);
    return std::nullopt;
  }
  for (const auto& info : device.bus().HidInterfaces()) {
    if (info.path != path) continue;
    char dev[16];
    std::snprintf(dev, sizeof dev, "%04x:%04x", info.vendorId, info.productId);
    return SimHidHandle{path, dev};
  }
  return std::nullopt;
}

}  // namespace

struct platform::HidClassReader : SimHidHandle {};
struct platform::HidClassWriter : SimHidHandle {};

namespace platform {

std::vector<HidClassInterface> ListHidClassInterfaces() {
  sim::Kt900& device = sim::Device();
  device.mcu().OnEnumerate();
  std::vector<HidClassInterface> out;
  for (const auto& info : device.bus().HidInterfaces()) {
    out.push_back({info.path, info.vendorId, info.productId, info.usagePage, info.usage, info.inputReportLength,
                   info.outputReportLength});
  }
  return out;
}

HidClassReader* OpenHidClassReader(const std::string& path) {
  auto handle = OpenSimHid(path);
  return handle ? new HidClassReader{std::move(*handle)} : nullptr;
}

HidClassWriter* OpenHidClassWriter(const std::string& path) {
  auto handle = OpenSimHid(path);
  return handle ? new HidClassWriter{std::move(*handle)} : nullptr;
}

void CloseHidClassReader(HidClassReader* reader) { delete reader; }
void CloseHidClassWriter(HidClassWriter* writer) { delete writer; }

bool SetOutputReport(HidClassWriter* writer, std::span<const uint8_t> report) {
  if (writer == nullptr) return false;
  const auto endpoint = sim::Device().bus().FindHid(writer->path);
  const bool ok = endpoint != nullptr && endpoint->Write(report);
  sim_backend::KeepOutcome(ok, writer->path, endpoint == nullptr);
  sim::trace::Record("hidclass").Str("op", "set_output").Str("dev", writer->dev).Hex("data", report).Bool("ok", ok);
  return ok;
}

bool GetInputReport(HidClassReader* reader, std::span<uint8_t> report) {
  if (reader == nullptr) return false;
  // A control transfer takes a moment: reply loops that watch the clock end.
  sim::clock::Advance(1);
  const auto endpoint = sim::Device().bus().FindHid(reader->path);
  const bool ok = endpoint != nullptr && endpoint->GetInputReport(report);
  sim_backend::KeepOutcome(ok, reader->path, endpoint == nullptr);
  sim::trace::Record("hidclass")
      .Str("op", "get_input")
      .Str("dev", reader->dev)
      .Hex("data", ok ? report : std::span<uint8_t>{})
      .Bool("ok", ok);
  return ok;
}

}  // namespace platform
