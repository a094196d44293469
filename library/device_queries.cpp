// The shared prologue and the exports that only read the device state.
#include <algorithm>
#include <mutex>
#include <source_location>

#include "control.h"
#include "device_state.h"

void EnsureLogManager() {
  // The first two calls of a process may come from two threads at once (a
  // version query beside an update): one logger, made once. A constructor that
  // throws leaves it to the next call (a lock, not std::call_once, whose
  // exceptional path is not reliable with every pthread_once).
  static std::mutex making;
  const std::lock_guard lock(making);
  if (gLogManager == nullptr) gLogManager = new LogManager();  // lives until the process ends
}

namespace {

// Both version queries: the record names the query that was called, and its
// line is the caller's.
bool CopyDeviceFwVersion(char16_t* out, const char* function,
                         const std::source_location& where = std::source_location::current()) {
  EnsureLogManager();
  const std::u16string version = CopyDeviceVersions().fw;
  if (version.empty()) {
    logging::RecordFor(LogLevel::WARNING, function, where, "gDeviceFwVersion is empty");
    return false;
  }
  // The caller's buffer must hold the version and its terminator (the tool
  // gives 260 units; a version is at most 127 characters).
  std::copy(version.begin(), version.end(), out);
  out[version.size()] = u'\0';
  return true;
}

}  // namespace

bool getDeviceFwVerRun(char16_t* out) { return CopyDeviceFwVersion(out, __func__); }

bool getDeviceFwVerIndexRun(int /*index*/, char16_t* out) { return CopyDeviceFwVersion(out, __func__); }

bool closeDeviceRun() {
  QVX_ENTRY();
  return false;
}
