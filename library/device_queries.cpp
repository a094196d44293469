// The shared prologue and the exports that only read the device state.
#include <algorithm>

#include "control.h"
#include "device_state.h"

void EnsureLogManager() {
  if (gLogManager == nullptr) gLogManager = new LogManager();  // lives until the process ends
}

bool getDeviceFwVerRun(char16_t* out) {
  EnsureLogManager();
  if (gDeviceFwVersion.empty()) {
    LOG(WARNING) << "gDeviceFwVersion is empty";
    return false;
  }
  // The caller's buffer must hold the version and its terminator (the tool
  // gives 260 units; a version is at most 127 characters).
  std::copy(gDeviceFwVersion.begin(), gDeviceFwVersion.end(), out);
  out[gDeviceFwVersion.size()] = u'\0';
  return true;
}

bool getDeviceFwVerIndexRun(int /*index*/, char16_t* out) { return getDeviceFwVerRun(out); }

bool closeDeviceRun() {
  QVX_ENTRY();
  return false;
}
