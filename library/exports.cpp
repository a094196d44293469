// The exported C interface: each export forwards to its Run function of the
// control layer, except the three that are kept only for old callers. Nothing
// thrown below an export reaches the caller, a null buffer is refused, and
// the calls that rewrite what a running update reads are refused meanwhile.
#include <atomic>
#include <exception>
#include <source_location>
#include <string>
#include <string_view>

#include "control.h"
#include "qvxfwupdater.h"

namespace {

// Who is in the device state right now: kUpdating while an update runs,
// else the number of calls that rewrite the state (they may overlap, as
// before, but never with an update).
constexpr int kUpdating = -1;
std::atomic<int> gStateUsers{0};

// A record that names the export as its function. Without a logger it is
// dropped: a failed log set-up may be what threw, and getBurningProgress
// never makes one.
void Record(LogLevel level, const char* exportName, std::string_view text,
            const std::source_location& where = std::source_location::current()) {
  if (logging::IsEnabled(level)) logging::RecordFor(level, exportName, where, std::string(exportName).append(text));
}

void RecordRefusal(const char* exportName, int users) {
  Record(LogLevel::WARNING, exportName,
         users == kUpdating ? " refused: an update is running" : " refused: another call is running");
}

// Holds the state for one call; `entered` is false when it was refused.
class StateUse {
 public:
  // A call that rewrites the device list, versions or paths.
  static StateUse Writer(const char* exportName) {
    int users = gStateUsers.load(std::memory_order_acquire);
    do {
      if (users == kUpdating) {
        RecordRefusal(exportName, users);
        return StateUse(false, false);
      }
    } while (!gStateUsers.compare_exchange_weak(users, users + 1, std::memory_order_acq_rel));
    return StateUse(true, false);
  }
  // The update: alone in the state from start to end.
  static StateUse Update(const char* exportName) {
    int users = 0;
    if (!gStateUsers.compare_exchange_strong(users, kUpdating, std::memory_order_acq_rel)) {
      RecordRefusal(exportName, users);
      return StateUse(false, true);
    }
    return StateUse(true, true);
  }
  ~StateUse() {
    if (!entered_) return;
    if (update_)
      gStateUsers.store(0, std::memory_order_release);
    else
      gStateUsers.fetch_sub(1, std::memory_order_acq_rel);
  }
  StateUse(const StateUse&) = delete;
  StateUse& operator=(const StateUse&) = delete;
  bool entered() const { return entered_; }

 private:
  StateUse(bool entered, bool update) : entered_(entered), update_(update) {}
  bool entered_;
  bool update_;
};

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

}  // namespace

extern "C" {

QVX_API bool closeDevice(void) {
  return Guarded(__func__, false, [] { return closeDeviceRun(); });
}

QVX_API int getBurningProgress(void) {
  return Guarded(__func__, 0, [] { return getBurningProgressRun(); });
}

QVX_API int getDeviceCount(void) {
  return Guarded(__func__, 0, [] {
    const StateUse use = StateUse::Writer("getDeviceCount");
    return use.entered() ? getDeviceCountRun() : 0;
  });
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
  return Guarded(__func__, false, [&] {
    const StateUse use = StateUse::Writer("openDevice");
    return use.entered() && openDeviceRun(static_cast<uint16_t>(vendorId), static_cast<uint16_t>(productId));
  });
}

QVX_API bool setFirmwareFilePath(const qvx_char16_t* folder) {
  if (folder == nullptr) return false;
  return Guarded(__func__, false, [&] {
    const StateUse use = StateUse::Writer("setFirmwareFilePath");
    return use.entered() && setFirmwareFilePathRun(folder);
  });
}

QVX_API bool startBurning(void) {
  return Guarded(__func__, false, [] {
    const StateUse use = StateUse::Update("startBurning");
    return use.entered() && startBurningRun();
  });
}

QVX_API bool getDevicePnpIdByIndex(void) { return false; }
QVX_API bool openDeviceFullName(void) { return false; }
QVX_API bool stopBurning(void) { return false; }

}  // extern "C"
