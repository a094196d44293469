// The simulator build keeps its named locks inside the process: the threads of
// one process are already kept apart by GlobalNamedMutex, and simulated runs
// in other processes (parallel tests) must not wait for each other. Taking and
// giving back the lock are traced, so tests can see that the SDK is used
// only while the lock is held. [host] sdk_lock_fails makes every attempt fail,
// as a lock file that cannot be opened does; a test may hold the lock in the
// name of another program (sim/host_lock.h).
#include <atomic>

#include "platform/named_lock.h"
#include "sim/host_lock.h"
#include "sim/kt900.h"
#include "sim/trace.h"

namespace platform {

namespace {
std::atomic<int> gNextHandle{1};
}

std::string NamedLockPlace(const std::string& name) { return name; }

int AcquireNamedLock(const std::string& name) {
  if (sim::Device().scenario().GetBool("host", "sdk_lock_fails", false)) {
    sim::trace::Record("lock").Str("op", "refused").Str("name", name);
    return -1;
  }
  sim::host_lock::WaitWhileAnotherProgramHolds();
  const int handle = gNextHandle.fetch_add(1, std::memory_order_relaxed);
  sim::trace::Record("lock").Str("op", "acquire").Str("name", name);
  return handle;
}

void ReleaseNamedLock(int handle) {
  if (handle < 0) return;
  sim::trace::Record("lock").Str("op", "release");
}

}  // namespace platform
