// The update sequence: every part whose version differs from the package, in
// the order ENE, MCU, RTK main (with its EDID table), RTK rescue; and the
// progress that a second thread polls meanwhile.
#include <algorithm>
#include <exception>
#include <source_location>
#include <string>
#include <string_view>

#include "control.h"
#include "device_state.h"
#include "isp/cm032_updater_new.h"
#include "isp/isp_ld_cmd.h"
#include "platform/clock.h"
#include "platform/debug_channel.h"
#include "platform/last_error.h"
#include "rtk_access.h"

namespace {

enum Stage : int32_t {
  kNotStarted = 0,
  kEneStage = 1,
  kMcuStage = 2,
  kRtkMainStage = 3,
  kRtkRescueStage = 4,
  kFinished = 6,
};

constexpr int kMcuProbeAttempts = 11;
constexpr uint32_t kMcuProbePauseMs = 1000;

// Exact comparison: same length, same UTF-16 units; no numeric reading. The
// package version is read no further than its array.
bool Differs(const std::u16string& device, const char16_t (&package)[kVersionUnits]) {
  const auto end = std::find(package, package + kVersionUnits, u'\0');
  return device != std::u16string_view(package, static_cast<std::size_t>(end - package));
}

// A record of the sequence, written from one of its helpers: it names the
// sequence as its function and the caller's line as its place.
void SequenceRecord(std::string_view text, const std::source_location& where, LogLevel level = LogLevel::INFO) {
  logging::RecordFor(level, "startBurningRun", where, text);
}

// An INFO record with the debugger copy of the same text, without prefix.
void Report(const char* text, const std::source_location& where = std::source_location::current()) {
  SequenceRecord(text, where);
  platform::OutputDebugText(text);
}

// Runs one part routine; anything thrown below ends the step as failed. A
// step that fails on a device access names its reason ("/dev/hidraw3:
// Permission denied"), so that a missing access rule is told apart from an
// absent device.
template <typename Routine>
bool RunStep(Routine routine, const std::source_location& where = std::source_location::current()) {
  platform::ClearLastDeviceError();
  bool ok = false;
  try {
    ok = routine();
  } catch (const std::exception& e) {
    SequenceRecord(std::string("update step aborted: ") + e.what(), where);
  } catch (...) {
    SequenceRecord("update step aborted", where);
  }
  if (const auto& error = platform::GetLastDeviceError(); !ok && error.code != platform::DeviceError::kNone) {
    SequenceRecord("device access failed: " + error.text, where, LogLevel::WARNING);
  }
  return ok;
}

// The external-MCU commands and the EDID table do not decide the sequence:
// neither their results nor anything thrown below them stop it.
void SendExternalMcuPair(uint8_t first, uint8_t second) {
  RunStep([=] {
    ExternalMcuCmdBuffer command{};
    command[0] = first;
    command[1] = second;
    sendExternalMCUCmdRun(kExternalMcuSelectorA, kExternalMcuSelectorB, 2, command.data());
    return true;
  });
}

void SetEdidDefaultTable(int tableIndex) {
  RunStep([=] {
    setEDIDDefaultTableRun(tableIndex);
    return true;
  });
}

// The MCU answers through one of its loaders after the switch command: up to
// 11 probes, 1 s apart, each through a fresh loader object's direct HID port.
bool UpdateMcu() {
  switchMCURun();
  for (int attempt = 1;; ++attempt) {
    // A fresh loader object per attempt: it starts the HID library, which
    // throws when that cannot start; the probe itself opens nothing.
    const ISPLdCMD probe;
    const auto present = [](uint16_t productId) {
      return CHidIO2::IsDevicePresent(ISPLdCMD::kVendorId, productId, CHidIO2::kAnyInterface);
    };
    // The application's own interface (either product ID) before the ISP loader.
    if (present(m032::kProductIds[0]) || present(m032::kProductIds[1])) {
      Report("MCU FW update using old hub ic and new ld rom!");
      return DoExternalMcuUpdate();
    }
    if (present(ISPLdCMD::kProductId)) {
      Report("MCU FW update using new hub ic or old ld rom!");
      return DoMcuUpdate();
    }
    platform::OutputDebugText("no found the MCU!");
    platform::Sleep(kMcuProbePauseMs);  // after the last miss too
    if (attempt == kMcuProbeAttempts) return false;
  }
}

}  // namespace

bool startBurningRun() {
  EnsureLogManager();
  SetProgress(gRtkProgress, 0);
  SetProgress(gEneProgress, 0);
  SetProgress(gMcuProgress, 0);
  SetProgress(gRtkRescueProgress, 0);
  SetProgress(gBurnStage, kNotStarted);
  LOG(INFO) << "Entry [" << __func__ << "]";

  platform::OutputDebugText("qvx startBurningRun ready");
  SetProgress(gBurnStage, kEneStage);
  const DeviceVersions device = CopyDeviceVersions();

  bool ok = true;
  if (Differs(device.ene, gIniEneVersion)) ok = RunStep([] { return DoEneUpdate(0); });
  platform::Sleep(2000);
  if (!ok) {
    Report("ENE FW update Failed!");
    return false;
  }
  SetProgress(gEneProgress, 100);
  SendExternalMcuPair(0x1A, 0x0C);
  platform::Sleep(3000);
  SetProgress(gBurnStage, kMcuStage);

  if (Differs(device.mcu, gIniMcuVersion)) {
    ok = RunStep(UpdateMcu);
    if (!ok) {
      Report("MCU FW update Failed!");
      return false;
    }
  }
  platform::Sleep(2000);
  SetProgress(gMcuProgress, 100);
  SetProgress(gBurnStage, kRtkMainStage);
  platform::Sleep(3000);
  SendExternalMcuPair(0x1A, 0x0C);
  platform::Sleep(3000);

  if (Differs(device.fw, gIniFwVersion)) {
    ok = RunStep([] { return DoRtkUpdate(0); });
    if (!ok) {
      Report("RTK FW update Failed! Retry !");
      ok = RunStep([] { return DoRtkUpdate(0); });
    }
    if (ok && gEdidIndex >= 0) {
      SetEdidDefaultTable(gEdidIndex);
      platform::Sleep(1000);
    }
    if (!ok) {
      Report("RTK FW update Failed!");
      return false;
    }
  }
  SetProgress(gRtkProgress, 100);
  SetProgress(gBurnStage, kRtkRescueStage);

  if (Differs(device.rescue, gIniRescueVersion)) {
    ok = RunStep([] { return DoRtkUpdate(1); });
    if (!ok) {
      ok = RunStep([] { return DoRtkUpdate(1); });
      Report("RTK Rescue update Failed!");
      if (!ok) {
        Report("RTK Rescue update retry Failed!");
        return false;
      }
    }
  }
  SetProgress(gRtkRescueProgress, 100);
  platform::Sleep(1000);
  SetProgress(gBurnStage, kFinished);

  LOG(INFO) << "External FW update and startBurningRun done!";
  platform::OutputDebugText("qvx External FW update and startBurningRun done!");
  return true;
}

int getBurningProgressRun() {
  const int32_t stage = GetProgress(gBurnStage);
  if (stage == kNotStarted) return 0;
  if (stage > 5) {
    platform::Sleep(3000);
    return 100;
  }
  // Summed wide: a progress value out of range must not overflow the sum.
  const int64_t sum = int64_t{GetProgress(gRtkProgress)} + GetProgress(gEneProgress) + GetProgress(gMcuProgress) +
                      GetProgress(gRtkRescueProgress);
  const int64_t mean = sum / 4;  // truncates toward zero
  // A percentage the SDK reports below zero is no progress, not a negative one.
  return static_cast<int>(std::clamp<int64_t>(mean, 0, 99));
}
