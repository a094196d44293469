// The device state: process-wide globals created when the library loads.
// The four step percentages and the stage are shared with the progress poller
// (the update thread writes, the poller reads): they are relaxed atomics.
// Everything else is used by one export at a time (exports.cpp); beside a
// running update only exports that read what it does not rewrite run.
#pragma once
#include <atomic>
#include <cstdint>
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
