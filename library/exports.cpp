// The exported C interface: each export forwards to its Run function of the
// control layer, except the three that are kept only for old callers. Nothing
// thrown below an export reaches the caller, a null buffer is refused, the
// calls that use the device state run one at a time, and those that rewrite
// what a running update reads are refused meanwhile.
#include <exception>
#include <mutex>
#include <source_location>
#include <string>
#include <string_view>

#include "control.h"
#include "qvxfwupdater.h"

namespace {

// Held by each export that uses the device state for its whole call. An
// update holds it only to set and clear gUpdating, so that no call ever
// waits for an update: the queries run beside it (the update rewrites
// nothing they read), the calls that rewrite what it reads are refused.
std::mutex gStateMutex;
bool gUpdating = false;  // guarded by gStateMutex

// A record that names the export as its function. Without a logger it is
// dropped: a failed log set-up may be what threw, and getBurningProgress
// never makes one.
void Record(LogLevel level, const char* exportName, std::string_view text,
            const std::source_location& where = std::source_location::current()) {
  if (logging::IsEnabled(level)) logging::RecordFor(level, exportName, where, std::string(exportName).append(text));
}

void RecordRefusal(const char* exportName) { Record(LogLevel::WARNING, exportName, " refused: an update is running"); }

void RecordAbort(const char* exportName, const char* what) noexcept {
  try {
    Record(LogLevel::ERROR, exportName, std::string(" aborted: ") + what);
  } catch (...) {
    // Not even the record could be made: the failure value says enough.
  }
}

// Runs `work`; whatever it throws ends the call with `failure` and an ERROR
// record.
template <typename Result, typename Work>
Result Guarded(const char* exportName, Result failure, Work work) noexcept {
  try {
    return work();
  } catch (const std::exception& e) {
    RecordAbort(exportName, e.what());
  } catch (...) {
    RecordAbort(exportName, "unknown exception");
  }
  return failure;
}

// What a call does to the state a running update reads.
enum class StateUse { kRead, kRewrite };

// Runs `work` with the device state to itself, after any other such call has
// ended; a rewrite is refused with `failure` while an update runs.
template <typename Result, typename Work>
Result WithState(const char* exportName, StateUse use, Result failure, Work work) noexcept {
  return Guarded(exportName, failure, [&] {
    const std::lock_guard lock(gStateMutex);
    if (use == StateUse::kRewrite && gUpdating) {
      RecordRefusal(exportName);
      return failure;
    }
    return work();
  });
}

// The update's mark in the state, from start to end. A second update is
// refused; a call that runs when the update comes is waited for (it is short).
class UpdateMark {
 public:
  explicit UpdateMark(const char* exportName) {
    const std::lock_guard lock(gStateMutex);
    if (gUpdating) {
      RecordRefusal(exportName);
      return;
    }
    gUpdating = set_ = true;
  }
  ~UpdateMark() {
    if (!set_) return;
    const std::lock_guard lock(gStateMutex);
    gUpdating = false;
  }
  UpdateMark(const UpdateMark&) = delete;
  UpdateMark& operator=(const UpdateMark&) = delete;
  bool set() const { return set_; }

 private:
  bool set_ = false;
};

}  // namespace

extern "C" {

QVX_API bool closeDevice(void) {
  return WithState(__func__, StateUse::kRead, false, [] { return closeDeviceRun(); });
}

// Lock-free: the poller runs beside the update and beside every other call.
QVX_API int getBurningProgress(void) {
  return Guarded(__func__, 0, [] { return getBurningProgressRun(); });
}

QVX_API int getDeviceCount(void) {
  return WithState(__func__, StateUse::kRewrite, 0, [] { return getDeviceCountRun(); });
}

QVX_API bool getDeviceFullNameByIndex(int index, qvx_char16_t* out) {
  if (out == nullptr) return false;
  return WithState(__func__, StateUse::kRead, false, [&] { return getDeviceFullNameByIndexRun(index, out); });
}

QVX_API bool getDeviceFwVer(qvx_char16_t* out) {
  if (out == nullptr) return false;
  return WithState(__func__, StateUse::kRead, false, [&] { return getDeviceFwVerRun(out); });
}

QVX_API bool getDeviceFwVerIndex(int index, qvx_char16_t* out) {
  if (out == nullptr) return false;
  return WithState(__func__, StateUse::kRead, false, [&] { return getDeviceFwVerIndexRun(index, out); });
}

QVX_API bool openDevice(uint32_t vendorId, uint32_t productId) {
  return WithState(__func__, StateUse::kRewrite, false,
                   [&] { return openDeviceRun(static_cast<uint16_t>(vendorId), static_cast<uint16_t>(productId)); });
}

QVX_API bool setFirmwareFilePath(const qvx_char16_t* folder) {
  if (folder == nullptr) return false;
  return WithState(__func__, StateUse::kRewrite, false, [&] { return setFirmwareFilePathRun(folder); });
}

QVX_API bool startBurning(void) {
  return Guarded(__func__, false, [] {
    const UpdateMark mark("startBurning");
    return mark.set() && startBurningRun();
  });
}

QVX_API bool getDevicePnpIdByIndex(void) { return false; }
QVX_API bool openDeviceFullName(void) { return false; }
QVX_API bool stopBurning(void) { return false; }

}  // extern "C"
