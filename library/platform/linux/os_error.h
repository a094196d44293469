// System error numbers turned into the named device errors, with the path
// and strerror kept as this thread's last device error.
#pragma once
#include <string>

#include "platform/last_error.h"

namespace platform {

DeviceError DeviceErrorFromErrno(int errorNumber);
// Keeps "<path>: <strerror(errorNumber)>" under its named reason.
void SetErrnoDeviceError(const std::string& path, int errorNumber);

}  // namespace platform
