/*
 * Maps errno values onto the named DeviceError reasons and keeps them, with the path and the
 * system's text, as this thread's last device error.
 */
#include "platform/linux/os_error.h"

#include <cerrno>
#include <cstring>

namespace platform {

DeviceError DeviceErrorFromErrno(int errorNumber) {
  switch (errorNumber) {
    case EACCES:
    case EPERM: return DeviceError::kAccessDenied;
    case ENODEV:
    case ENOENT:
    case ENXIO:
    case ESHUTDOWN: return DeviceError::kNoDevice;
    case EPIPE: return DeviceError::kStalled;
    case ETIMEDOUT: return DeviceError::kTimedOut;
    default: return DeviceError::kOther;
  }
}

void SetErrnoDeviceError(const std::string& path, int errorNumber) {
  char buffer[128];
  // The GNU strerror_r: the text may or may not be in `buffer`.
  const char* text = strerror_r(errorNumber, buffer, sizeof buffer);
  // Any errno not listed above becomes kOther; for example, EPIPE on a path gives kStalled with
  // "<path>: " followed by the system's text.
  SetLastDeviceError(DeviceErrorFromErrno(errorNumber), path + ": " + text);
}

}  // namespace platform
