// The simulated KT900 as a whole: its capture source, its USB interfaces and
// its three programmable parts, built from a scenario. One device per process,
// created at first use (Device) and replaced by Reset.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/bus.h"
#include "sim/scenario.h"

namespace sim {

class RtkChip;
class Mcu;
class EneChip;

struct CaptureSourceModel {
  std::string symbolicLink;  // UTF-8
  std::string friendlyName;  // UTF-8
};

class Kt900 {
 public:
  explicit Kt900(Scenario scenario);
  ~Kt900();
  Kt900(const Kt900&) = delete;
  Kt900& operator=(const Kt900&) = delete;

  const Scenario& scenario() const { return scenario_; }
  Bus& bus() { return bus_; }
  std::vector<CaptureSourceModel> captureSources() const { return captureSources_; }
  RtkChip& rtk() { return *rtk_; }
  Mcu& mcu() { return *mcu_; }
  EneChip& ene() { return *ene_; }

  // A named piece of device state for tests ("mcu.aprom", "ene.flash", ...;
  // docs/simulator.md lists them). nullopt: no such item.
  std::optional<std::vector<uint8_t>> ReadItem(std::string_view name);

  // Throws std::bad_alloc, as an allocation failing there would, when the
  // scenario's [host] throw_in lists `seam` ("appdata", "capture", "sdk",
  // "clock") and [host] throw_times (a count, or "always", the default) is not
  // used up. Called by the sim backends of the platform seam.
  void ThrowIfFaulted(std::string_view seam);

 private:
  Scenario scenario_;
  std::vector<std::string> throwIn_;
  std::atomic<int64_t> throwsLeft_{-1};  // -1: always
  Bus bus_;
  std::vector<CaptureSourceModel> captureSources_;
  std::unique_ptr<Mcu> mcu_;
  std::unique_ptr<RtkChip> rtk_;
  std::unique_ptr<EneChip> ene_;
};

// The current device; built from Scenario::LoadDefault at first use.
Kt900& Device();
// Replaces the device by one built from `scenario` (tests, the control API).
void Reset(Scenario scenario);

}  // namespace sim
