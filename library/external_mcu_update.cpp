// The MCU update through its application interface and LDROM loader.
#include <memory>

#include "control.h"
#include "device_state.h"
#include "isp/cm032_updater_new.h"
#include "platform/clock.h"

namespace {

constexpr uint32_t kLdromRestartPauseMs = 1000;
// Programming runs with config0 bit 7 clear; the final value sets it.
constexpr uint32_t kProgrammingConfig0 = 0xFFFFFF7C;
constexpr uint32_t kFinalConfig0 = 0xFFFFFFFC;
constexpr uint32_t kConfig1 = 0x0001FE00;
constexpr uint32_t kConfig2 = 0xFFFFFF00;

}  // namespace

// true only when the new image was programmed and started.
bool DoExternalMcuUpdate() {
  const std::u16string path = PackageFilePath(gMcuFileName);
  const auto updater = std::make_unique<CM032UpdaterNew>();
  // The image is checked before the device is touched.
  if (updater->LoadAPROMFile(path) != m032::kOk) return false;
  if (updater->DetectDevice() != m032::kOk) return false;

  updater->RunLDROM();
  platform::Sleep(kLdromRestartPauseMs);
  if (updater->DetectDevice() != m032::kOk) return false;

  // The loader's answers here are for the console only.
  updater->setPacketNumber(1);
  updater->SyncPacketNumber();
  updater->ReadFwVersion();
  updater->ReadDeviceId();
  updater->ReadConfig();
  updater->WriteConfig(kProgrammingConfig0, kConfig1, kConfig2);
  updater->ReadConfig();

  if (updater->ProgramAPROM(&gMcuProgress) != m032::kOk) return false;

  updater->WriteConfig(kFinalConfig0, kConfig1, kConfig2);
  updater->ReadConfig();
  return updater->RunAPROM() == m032::kOk;
}
