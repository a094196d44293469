#include "device_state.h"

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

std::u16string PackageFilePath(std::u16string_view name) {
  return (gFirmwareFolder.empty() ? std::u16string(u".") : gFirmwareFolder) + u"/FW/" + std::u16string(name);
}
