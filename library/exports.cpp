// The exported C interface: each export forwards to its Run function of the
// control layer, except the three that are kept only for old callers. Nothing
// thrown below an export reaches the caller and a null buffer is refused. The
// calls that rewrite the device state run one at a time and never beside an
// update; the queries and the progress poll run beside anything.
#include <exception>
#include <mutex>
#include <source_location>
#include <string>
#include <string_view>

#include "control.h"
#include "qvxfwupdater.h"

namespace {

// Held for the whole of each call that rewrites the device state, and by
// startBurning only to set and clear gUpdating: a rewrite waits for a running
// one, an update waits for a running rewrite, and no call ever waits for an
// update (a rewrite finds the mark and is refused). The queries never take
// it: what they read is published whole (device_state.h).
std::mutex gRewriteMutex;
bool gUpdating = false;  // guarded by gRewriteMutex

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

// Runs `work` after any other rewrite has ended; refused with `failure`
// while an update runs.
template <typename Result, typename Work>
Result Rewriting(const char* exportName, Result failure, Work work) noexcept {
  return Guarded(exportName, failure, [&] {
    const std::lock_guard lock(gRewriteMutex);
    if (gUpdating) {
      RecordRefusal(exportName);
      return failure;
    }
    return work();
  });
}

// The update's mark, from start to end. A second update is refused; a
// rewrite that runs when the update comes is waited for.
class UpdateMark {
 public:
  explicit UpdateMark(const char* exportName) {
    const std::lock_guard lock(gRewriteMutex);
    if (gUpdating) {
      RecordRefusal(exportName);
      return;
    }
    gUpdating = set_ = true;
  }
  ~UpdateMark() {
    if (!set_) return;
    const std::lock_guard lock(gRewriteMutex);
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
  return Guarded(__func__, false, [] { return closeDeviceRun(); });
}

QVX_API int getBurningProgress(void) {
  return Guarded(__func__, 0, [] { return getBurningProgressRun(); });
}

QVX_API int getDeviceCount(void) {
  return Rewriting(__func__, 0, [] { return getDeviceCountRun(); });
}

QVX_API bool getDeviceFullNameByIndex(int index, qvx_char16_t* out) {
  if (out == nullptr) return false;
  return Guarded(__func__, false, [&] { return getDeviceFullNameByIndexRun(index, out); });
}

QVX_API bool getDeviceFwVer(qvx_char16_t* out) {
  if (out == nullptr) return false;
  return Guarded(__func__, false, [&] { return getDeviceFwVerRun(out); });
}

QVX_API bool getDeviceFwVerIndex(int index, qvx_char16_t* out) {
  if (out == nullptr) return false;
  return Guarded(__func__, false, [&] { return getDeviceFwVerIndexRun(index, out); });
}

QVX_API bool openDevice(uint32_t vendorId, uint32_t productId) {
  return Rewriting(__func__, false,
                   [&] { return openDeviceRun(static_cast<uint16_t>(vendorId), static_cast<uint16_t>(productId)); });
}

QVX_API bool setFirmwareFilePath(const qvx_char16_t* folder) {
  if (folder == nullptr) return false;
  return Rewriting(__func__, false, [&] { return setFirmwareFilePathRun(folder); });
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
