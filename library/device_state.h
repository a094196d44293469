// The device state: process-wide globals created when the library loads.
//
// Who may touch what while another call runs (exports.cpp keeps the calls
// apart):
// - The four step percentages and the stage are shared with the progress
//   poller (the update thread writes, the poller reads): relaxed atomics.
// - The device list and the four device versions are read by the queries
//   beside any other call. The calls that rewrite them build the new values
//   in locals and publish them at their end; both sides go through the
//   functions below, which hold a lock of their own only to copy (never
//   across device I/O, a pause or the SDK lock).
// - Everything else is used by one rewriting call or by the update, never by
//   two calls at once.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/capture.h"

class LogManager;
class UsbISPCtrl;

inline constexpr int kVersionUnits = 255;  // package version arrays, terminator included

// Accepted capture sources of the last enumeration, in the platform's order.
extern std::vector<platform::CaptureSource> gVideoDevicesList;
extern int32_t gSelectedDeviceIndex;
extern const uint16_t gAcceptedVid;
extern const uint16_t gAcceptedPid;

extern std::u16string gFirmwareFolder;
// A file of the package: gFirmwareFolder + "/FW/" + name, joined as text; an
// empty folder names FW in the working directory ("./FW/" + name).
std::u16string PackageFilePath(std::u16string_view name);
extern char16_t gIniFwVersion[kVersionUnits];
extern char16_t gIniEneVersion[kVersionUnits];
extern char16_t gIniMcuVersion[kVersionUnits];
extern char16_t gIniRescueVersion[kVersionUnits];
extern std::u16string gFwFileName;
extern std::u16string gEneFileName;
extern std::u16string gMcuFileName;
extern std::u16string gRescueFileName;
extern int32_t gEdidIndex;

extern std::u16string gDeviceFwVersion;
extern std::u16string gDeviceRescueVersion;
extern std::u16string gDeviceEneVersion;
extern std::u16string gDeviceMcuVersion;

// The four device versions as openDevice reads them.
struct DeviceVersions {
  std::u16string fw;
  std::u16string rescue;
  std::u16string ene;
  std::u16string mcu;
};
DeviceVersions CopyDeviceVersions();
void PublishDeviceVersions(DeviceVersions versions);

// Entry `index` of gVideoDevicesList; nullopt outside the list.
std::optional<platform::CaptureSource> VideoDeviceAt(int index);
std::size_t VideoDeviceCount();
void PublishVideoDevices(std::vector<platform::CaptureSource> list);

extern std::atomic<int32_t> gRtkProgress;
extern std::atomic<int32_t> gRtkRescueProgress;
extern std::atomic<int32_t> gEneProgress;
extern std::atomic<int32_t> gMcuProgress;
extern std::atomic<int32_t> gBurnStage;

extern UsbISPCtrl* gUsbISPCtrl;
extern UsbISPCtrl* gUsbISPCtrlBL;
extern LogManager* gLogManager;

// Relaxed store/load: the poller needs whole values, not ordering.
inline void SetProgress(std::atomic<int32_t>& p, int32_t v) { p.store(v, std::memory_order_relaxed); }
inline int32_t GetProgress(const std::atomic<int32_t>& p) { return p.load(std::memory_order_relaxed); }
