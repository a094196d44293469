/*
 * Defines the globals declared in device_state.h and the accessors around them, which share one
 * private mutex. Readers copy the four versions, or one list entry, out under that mutex. Writers
 * hand in whole new values, which are swapped in under it. A reader therefore sees either all the
 * old values or all the new ones, never a mix. PackageFilePath reads gFirmwareFolder without
 * taking the lock.
 */
#include "device_state.h"

#include <mutex>

std::vector<platform::CaptureSource> gVideoDevicesList;
int32_t gSelectedDeviceIndex = 0;
const uint16_t gAcceptedVid = 0x3B6D;
const uint16_t gAcceptedPid = 0x0A19;

std::u16string gFirmwareFolder;
char16_t gIniFwVersion[kVersionUnits] = {};
char16_t gIniEneVersion[kVersionUnits] = {};
char16_t gIniMcuVersion[kVersionUnits] = {};
char16_t gIniRescueVersion[kVersionUnits] = {};
std::u16string gFwFileName;
std::u16string gEneFileName;
std::u16string gMcuFileName;
std::u16string gRescueFileName;
int32_t gEdidIndex = -1;

std::u16string gDeviceFwVersion;
std::u16string gDeviceRescueVersion;
std::u16string gDeviceEneVersion;
std::u16string gDeviceMcuVersion;

std::atomic<int32_t> gRtkProgress{0};
std::atomic<int32_t> gRtkRescueProgress{0};
std::atomic<int32_t> gEneProgress{0};
std::atomic<int32_t> gMcuProgress{0};
std::atomic<int32_t> gBurnStage{0};

UsbISPCtrl* gUsbISPCtrl = nullptr;
UsbISPCtrl* gUsbISPCtrlBL = nullptr;
LogManager* gLogManager = nullptr;

namespace {
// Guards gVideoDevicesList and the four device versions.
std::mutex gStateMutex;
}  // namespace

DeviceVersions CopyDeviceVersions() {
  const std::lock_guard lock(gStateMutex);
  return {gDeviceFwVersion, gDeviceRescueVersion, gDeviceEneVersion, gDeviceMcuVersion};
}

// Swapping moves no characters while the lock is held. The old values end up in `versions` and are
// freed when it is destroyed, after the lock guard has already released the mutex.
void PublishDeviceVersions(DeviceVersions versions) {
  const std::lock_guard lock(gStateMutex);
  gDeviceFwVersion.swap(versions.fw);
  gDeviceRescueVersion.swap(versions.rescue);
  gDeviceEneVersion.swap(versions.ene);
  gDeviceMcuVersion.swap(versions.mcu);
}

// Returns a copy, so the entry stays usable after a later PublishVideoDevices replaces the list.
// Example: with two entries, index 2 or -1 gives nullopt.
std::optional<platform::CaptureSource> VideoDeviceAt(int index) {
  const std::lock_guard lock(gStateMutex);
  if (index < 0 || static_cast<std::size_t>(index) >= gVideoDevicesList.size()) return std::nullopt;
  return gVideoDevicesList[static_cast<std::size_t>(index)];
}

std::size_t VideoDeviceCount() {
  const std::lock_guard lock(gStateMutex);
  return gVideoDevicesList.size();
}

// Same swap as the versions: the previous list is freed outside the lock, along with `list`.
void PublishVideoDevices(std::vector<platform::CaptureSource> list) {
  const std::lock_guard lock(gStateMutex);
  gVideoDevicesList.swap(list);
}

// The parts are joined as text, with no separator check. Example: folder u"C:/pkg" and name
// u"fw.bin" give u"C:/pkg/FW/fw.bin".
std::u16string PackageFilePath(std::u16string_view name) {
  return (gFirmwareFolder.empty() ? std::u16string(u".") : gFirmwareFolder) + u"/FW/" + std::u16string(name);
}
