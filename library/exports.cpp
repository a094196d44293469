// The exported C interface: each export forwards to its Run function of the
// control layer, except the three that are kept only for old callers.
#include "control.h"
#include "qvxfwupdater.h"

extern "C" {

QVX_API bool closeDevice(void) { return closeDeviceRun(); }
QVX_API int getBurningProgress(void) { return getBurningProgressRun(); }
QVX_API int getDeviceCount(void) { return getDeviceCountRun(); }
QVX_API bool getDeviceFullNameByIndex(int index, qvx_char16_t* out) {
  return getDeviceFullNameByIndexRun(index, out);
}
QVX_API bool getDeviceFwVer(qvx_char16_t* out) { return getDeviceFwVerRun(out); }
QVX_API bool getDeviceFwVerIndex(int index, qvx_char16_t* out) {
  return getDeviceFwVerIndexRun(index, out);
}
QVX_API bool openDevice(uint32_t vendorId, uint32_t productId) {
  return openDeviceRun(static_cast<uint16_t>(vendorId), static_cast<uint16_t>(productId));
}
QVX_API bool setFirmwareFilePath(const qvx_char16_t* folder) { return setFirmwareFilePathRun(folder); }
QVX_API bool startBurning(void) { return startBurningRun(); }

QVX_API bool getDevicePnpIdByIndex(void) { return false; }
QVX_API bool openDeviceFullName(void) { return false; }
QVX_API bool stopBurning(void) { return false; }

}  // extern "C"
