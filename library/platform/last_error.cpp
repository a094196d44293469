#include "platform/last_error.h"

namespace platform {

namespace {
// Per thread: an update runs on one thread while another may probe the device.
thread_local LastDeviceError tLastError;
}  // namespace

void SetLastDeviceError(DeviceError code, std::string text) {
  tLastError.code = code;
  tLastError.text = std::move(text);
}

void ClearLastDeviceError() {
  tLastError.code = DeviceError::kNone;
  tLastError.text.clear();
}

void SetNoReportError(const std::string& path, int timeoutMs) {
  SetLastDeviceError(DeviceError::kTimedOut, path + ": no report within " + std::to_string(timeoutMs) + " ms");
}

const LastDeviceError& GetLastDeviceError() { return tLastError; }

}  // namespace platform
