/*
 * Builds the one simulated device from a scenario and keeps it in process-wide storage. The
 * constructor sets the clock speed, reads the fault seams and the capture-source list, then builds
 * the MCU, RTK and ENE parts, each given the device so it can put interfaces on the device's bus.
 * Device() returns the current device and builds a default one on first use; Reset replaces it
 * under the same mutex. ReadItem sends each named read to the part whose prefix it carries.
 */
#include "sim/kt900.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <sstream>

#include "sim/clock.h"
#include "sim/ene_chip.h"
#include "sim/mcu.h"
#include "sim/rtk_chip.h"
#include "sim/trace.h"

namespace sim {

namespace {

// The capture source a KT900 shows: link and name as the platform gives them.
constexpr const char* kDefaultLink =
    "\\\\?\\usb#vid_3b6d&pid_0a19&mi_00#7&1a2b3c4d&0&0000#{e5323777-f976-4f5b-9b55-b94699c46e44}\\global";
constexpr const char* kDefaultName = "KT900";

// Extra sources come first, in number order; a missing number is skipped rather than ending the
// scan, so source1 and source3 both appear without source2. The KT900's own entry is added last,
// and only while the device is attached.
std::vector<CaptureSourceModel> CaptureSourcesOf(const Scenario& sc) {
  std::vector<CaptureSourceModel> out;
  // Other capture sources listed before the KT900: [capture] sourceN.link / sourceN.name.
  for (int i = 1; i <= 16; ++i) {
    const std::string key = "source" + std::to_string(i);
    if (!sc.Has("capture", key + ".link")) continue;
    out.push_back({sc.Get("capture", key + ".link"), sc.Get("capture", key + ".name", "USB Camera")});
  }
  if (sc.GetBool("device", "attached", true)) {
    out.push_back({sc.Get("capture", "link", kDefaultLink), sc.Get("capture", "name", kDefaultName)});
  }
  return out;
}

std::mutex gDeviceMutex;
std::unique_ptr<Kt900> gDevice;
// Once a device exists, Device() reads this pointer without the mutex; Reset clears it before
// destroying the old device and sets it only after the new one is built.
std::atomic<Kt900*> gCurrent{nullptr};

}  // namespace

// captureSources_ reads scenario_, not the moved-from argument; this works because scenario_ is
// declared before captureSources_.
Kt900::Kt900(Scenario scenario) : scenario_(std::move(scenario)), captureSources_(CaptureSourcesOf(scenario_)) {
  clock::SetSpeed(scenario_.GetDouble("clock", "speed", 0.0));
  std::string seams = scenario_.Get("host", "throw_in");
  // Seams may be separated by commas, spaces or both: "sdk, capture" gives two seams.
  std::replace(seams.begin(), seams.end(), ',', ' ');
  std::istringstream words(seams);
  for (std::string seam; words >> seam;) throwIn_.push_back(seam);
  // Any value other than "always" is a count; text that does not parse gives 0, which turns
  // throwing off, while -1 keeps it on for every call.
  if (const std::string times = scenario_.Get("host", "throw_times", "always"); times != "always")
    throwsLeft_.store(ParseInt(times).value_or(0));
  const bool attached = scenario_.GetBool("device", "attached", true);
  mcu_ = std::make_unique<Mcu>(scenario_, *this, attached);
  rtk_ = std::make_unique<RtkChip>(scenario_, *this, attached);
  ene_ = std::make_unique<EneChip>(scenario_, *this, attached);
}

Kt900::~Kt900() = default;

void Kt900::ThrowIfFaulted(std::string_view seam) {
  if (std::find(throwIn_.begin(), throwIn_.end(), seam) == throwIn_.end()) return;
  int64_t left = throwsLeft_.load();
  // A negative count (always) never reaches the exchange and throws each time. A positive count is
  // decremented atomically, and a failed exchange reloads `left` and tries again. With a count of
  // 2, the first two calls throw and the third returns.
  do {
    if (left == 0) return;
  } while (left > 0 && !throwsLeft_.compare_exchange_weak(left, left - 1));
  trace::Record("fault").Str("op", "throw").Str("seam", seam);
  throw std::bad_alloc();
}

std::optional<std::vector<uint8_t>> Kt900::ReadItem(std::string_view name) {
  if (name == "clock.ms") {
    const uint64_t now = clock::NowMs();
    std::vector<uint8_t> out(8);
    // The millisecond count goes out as eight little-endian bytes.
    for (int i = 0; i < 8; ++i) out[static_cast<std::size_t>(i)] = static_cast<uint8_t>(now >> (8 * i));
    return out;
  }
  if (name.starts_with("rtk.")) return rtk_->ReadItem(name);
  if (name.starts_with("mcu.")) return mcu_->ReadItem(name);
  if (name.starts_with("ene.")) return ene_->ReadItem(name);
  return std::nullopt;
}

Kt900& Device() {
  if (Kt900* current = gCurrent.load(std::memory_order_acquire)) return *current;
  std::lock_guard lock(gDeviceMutex);
  // This is checked again under the lock because another thread may have built the device in the
  // meantime.
  if (!gDevice) {
    gDevice = std::make_unique<Kt900>(Scenario::LoadDefault());
    gCurrent.store(gDevice.get(), std::memory_order_release);
  }
  return *gDevice;
}

void Reset(Scenario scenario) {
  std::lock_guard lock(gDeviceMutex);
  // The old device goes first: its parts take their interfaces off its own bus.
  gCurrent.store(nullptr, std::memory_order_release);
  gDevice.reset();
  gDevice = std::make_unique<Kt900>(std::move(scenario));
  gCurrent.store(gDevice.get(), std::memory_order_release);
}

}  // namespace sim
