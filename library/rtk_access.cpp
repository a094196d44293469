// The RTK chip through its vendor SDK: every use is one complete connection
// (initialise, open the port, one command, close, uninitialise) under the
// machine-wide SDK lock.
#include "rtk_access.h"

#include <cmath>
#include <string>

#include "control.h"
#include "device_state.h"
#include "global_named_mutex.h"
#include "platform/clock.h"
#include "platform/debug_channel.h"
#include "platform/package_file.h"
#include "platform/rtk_sdk.h"
#include "text.h"

namespace {

constexpr int kOpenAttempts = 11;
constexpr uint32_t kRetryPauseMs = 1000;
constexpr std::size_t kPortNameBytes = 99;

constexpr int kImageKindRescue = 1;
constexpr platform::FileSizeBounds kImageBounds{1, UINT64_MAX};

void Trace(const std::string& text) { platform::OutputDebugText(text.c_str()); }

void CloseSdk(const platform::RtkSdk& sdk) {
  sdk.closePort();
  sdk.uninitialize();
}

// Up to 11 attempts to open the port, 1 s apart; `select` addresses the chip
// after each initialize, `beforeAttempt` runs first in each round. 0, or the
// last openPort result; the caller then closes the SDK once more.
template <typename BeforeAttempt, typename Select>
int OpenPortWithRetries(const platform::RtkSdk& sdk, BeforeAttempt beforeAttempt, Select select) {
  int result = 0;
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    beforeAttempt();
    sdk.initialize();
    select();
    result = sdk.openPort();
    if (result == 0) return 0;
    CloseSdk(sdk);
    platform::Sleep(kRetryPauseMs);
  }
  return result;
}

// One connection addressed by port name, running `command` once the port is
// open. Its result, or the last openPort result; -1 without the SDK lock.
template <typename Command>
int RunConnectedByName(Command command) {
  GlobalNamedMutex lock(RTK_SDK_LOCK_NAME);
  if (!lock.held()) return -1;
  const platform::RtkSdk& sdk = platform::RtkSdkTable();
  const std::string port = ReadRtkPortName().value_or(std::string());
  const int opened = OpenPortWithRetries(
      sdk, [] {}, [&] { sdk.setPort(kRtkPortByName, port.c_str()); });
  const int result = opened == 0 ? command(sdk) : opened;
  CloseSdk(sdk);
  return result;
}

// Truncation toward zero; a value no int can hold is not a percent and is
// dropped rather than converted.
void StorePercent(std::atomic<int32_t>& progress, float percent) {
  if (!std::isfinite(percent) || percent <= -2147483648.0f || percent >= 2147483648.0f) return;
  SetProgress(progress, static_cast<int32_t>(percent));
}

}  // namespace

std::optional<std::string> ReadRtkPortName() {
  char16_t name[kDeviceNameUnits] = {};
  if (!getDeviceFriendlyNameByIndexRun(gSelectedDeviceIndex, name)) return std::nullopt;
  return text::CutUtf8(text::ToUtf8(name), kPortNameBytes);
}

int sendExternalMCUCmdRun(uint8_t selectorA, uint8_t selectorB, uint16_t length, uint8_t* command) {
  return RunConnectedByName([&](const platform::RtkSdk& sdk) {
    return sdk.AT_System_Send_ExternalMCU_cmd(selectorA, selectorB, length, command);
  });
}

int setEDIDDefaultTableRun(int tableIndex) {
  return RunConnectedByName([&](const platform::RtkSdk& sdk) {
    return sdk.AT_EDID_Flash_Set_Default_table(static_cast<uint8_t>(tableIndex & 0xFF));
  });
}

void switchMCURun() {
  QVX_ENTRY();
  ExternalMcuCmdBuffer command{};
  command[0] = 0x19;
  command[1] = 0xC0;
  sendExternalMCUCmdRun(kExternalMcuSelectorA, kExternalMcuSelectorB, 2, command.data());
  // Gives the MCU time to come up on USB before the caller probes for it.
  platform::Sleep(1000);
}

void OnRtkBurnProgress(float percent) { StorePercent(gRtkProgress, percent); }

void OnRtkRescueBurnProgress(float percent) { StorePercent(gRtkRescueProgress, percent); }

bool DoRtkUpdate(int imageKind) {
  Trace("DoRtkUpdate +");
  const bool rescue = imageKind == kImageKindRescue;
  const std::u16string& fileName = rescue ? gRescueFileName : gFwFileName;
  const std::string narrowPath = text::ToUtf8(PackageFilePath(fileName));
  Trace("path = " + narrowPath);
  // The SDK opens the image by its path and would take an empty file, or wait
  // on a FIFO, as it is: the file is checked before the SDK is touched.
  if (const auto file = platform::CheckPackageFile(narrowPath, kImageBounds); !file.ok()) {
    EnsureLogManager();
    LOG(WARNING) << (rescue ? "RTK rescue image " : "RTK main image ") << narrowPath << " "
                 << platform::DescribeProblem(file, kImageBounds);
    return false;
  }

  GlobalNamedMutex lock(RTK_SDK_LOCK_NAME);
  if (!lock.held()) return false;  // the sequence retries as for any failed burn
  const platform::RtkSdk& sdk = platform::RtkSdkTable();
  if (const auto name = ReadRtkPortName()) Trace("szfriendlyName = " + *name);

  const int opened = OpenPortWithRetries(
      sdk, [] { Trace("open port +"); },
      [&] {
        if (sdk.setDevice(0, 0, gAcceptedVid, gAcceptedPid) != 0) Trace("set port failed");
      });
  if (opened != 0) {
    Trace("DoRtkUpdate failed 1");
    CloseSdk(sdk);
    return false;
  }
  Trace("open port succeeded");

  const int result = sdk.burnToFlash(narrowPath.c_str(), rescue ? OnRtkRescueBurnProgress : OnRtkBurnProgress);
  CloseSdk(sdk);
  if (result != 0) {
    Trace("DoRtkUpdate failed 2");
    Trace("nRet = " + std::to_string(result));
    return false;
  }
  Trace("DoRtkUpdate succeeded");
  return true;
}
