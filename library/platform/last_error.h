// Why the last device access of this thread failed, kept by the backend at
// the lowest layer (as hidapi keeps hid_error): a named reason and a text with
// the device's path and the system's own words, such as
// "/dev/hidraw3: Permission denied" or "usb:001:007:0: LIBUSB_ERROR_PIPE".
// The control layer clears it when a step starts and reads it when the step
// fails: it then names the last access of the step that failed.
#pragma once
#include <string>

namespace platform {

enum class DeviceError {
  kNone,
  kAccessDenied,  // the node exists but may not be opened (no udev rule)
  kNoDevice,      // gone, or never there
  kStalled,       // the device refused a control transfer
  kTimedOut,      // no answer in time
  kOther,
};

struct LastDeviceError {
  DeviceError code = DeviceError::kNone;
  std::string text;
};

void SetLastDeviceError(DeviceError code, std::string text);
void ClearLastDeviceError();
// A read that waited `timeoutMs` for a report in vain.
void SetNoReportError(const std::string& path, int timeoutMs);
// This thread's last error; code kNone when the last access succeeded.
const LastDeviceError& GetLastDeviceError();

}  // namespace platform
