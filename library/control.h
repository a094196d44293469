// The control layer: the work behind each export (suffix Run) and the update
// routine of each part. Runs on the caller's thread; see device_state.h for
// the process-wide state it works on.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "logging.h"
#include "platform/hresult.h"

// Shared prologue, step 1: the logger exists after this call.
void EnsureLogManager();

// Shared prologue, both steps: the logger and the INFO record "Entry [<name>]".
#define QVX_ENTRY()                            \
  do {                                         \
    EnsureLogManager();                        \
    LOG(INFO) << "Entry [" << __func__ << "]"; \
  } while (false)

// Exported functions.
bool closeDeviceRun();
int getBurningProgressRun();
int getDeviceCountRun();
bool getDeviceFullNameByIndexRun(int index, char16_t* out);
bool getDeviceFwVerRun(char16_t* out);
bool getDeviceFwVerIndexRun(int index, char16_t* out);
bool openDeviceRun(uint16_t vendorId, uint16_t productId);
bool setFirmwareFilePathRun(const char16_t* folder);
bool startBurningRun();

// Capture-device discovery.
// Device names are handed out through buffers of this many units, terminator included.
inline constexpr std::size_t kDeviceNameUnits = 260;
HRESULT GetVideoDevicesRun();
HRESULT GetVideoDeviceAttributeSourceNamesRun(int index, char16_t* out);
HRESULT GetVideoDeviceAttributeFriendlyNamesRun(int index, char16_t* out);
bool getDeviceFriendlyNameByIndexRun(int index, char16_t* out);

// RTK chip through the vendor SDK.
int sendExternalMCUCmdRun(uint8_t selectorA, uint8_t selectorB, uint16_t length, uint8_t* command);
int setEDIDDefaultTableRun(int tableIndex);
void switchMCURun();
bool DoRtkUpdate(int imageKind);
void OnRtkBurnProgress(float percent);
void OnRtkRescueBurnProgress(float percent);

// Part update routines.
bool DoEneUpdate(int deviceIndex);
bool DoMcuUpdate();
bool DoExternalMcuUpdate();
// Prints the size of the image already read from `path`.
void LoadBinFile(const std::u16string& path, uint64_t size);
