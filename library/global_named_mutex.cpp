#include "global_named_mutex.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "logging.h"
#include "platform/named_lock.h"

// One per name in the process: which thread holds the lock, how often, and the
// handle of the machine-wide lock while it is held.
struct GlobalNamedMutex::Shared {
  std::string fullName;
  std::mutex mutex;
  std::condition_variable released;
  std::thread::id owner;
  int depth = 0;
  int handle = -1;
};

namespace {

std::shared_ptr<GlobalNamedMutex::Shared> SharedFor(const std::string& fullName) {
  // Never destroyed: a lock may still be used while the process ends.
  static auto* registryMutex = new std::mutex;
  static auto* registry = new std::map<std::string, std::shared_ptr<GlobalNamedMutex::Shared>>;
  std::lock_guard lock(*registryMutex);
  auto& entry = (*registry)[fullName];
  if (!entry) {
    entry = std::make_shared<GlobalNamedMutex::Shared>();
    entry->fullName = fullName;
  }
  return entry;
}

}  // namespace

GlobalNamedMutex::GlobalNamedMutex(const std::string& name) : shared_(SharedFor("Global\\" + name)) { Lock(); }

GlobalNamedMutex::~GlobalNamedMutex() { Unlock(); }

bool GlobalNamedMutex::Lock() {
  Shared& s = *shared_;
  const auto self = std::this_thread::get_id();
  {
    std::unique_lock lock(s.mutex);
    if (s.depth > 0 && s.owner == self) {
      ++s.depth;
      return s.handle >= 0;
    }
    s.released.wait(lock, [&] { return s.depth == 0; });
    s.owner = self;
    s.depth = 1;
  }
  // This thread owns the lock within the process; now wait for the other
  // processes. Threads that come meanwhile wait above.
  const int handle = platform::AcquireNamedLock(s.fullName);
  if (handle < 0) {
    // Its callers are control-layer functions: the logger exists.
    LOG(WARNING) << "Cannot take the lock " << platform::NamedLockPlace(s.fullName) << "; the RTK SDK is not used";
  }
  std::lock_guard lock(s.mutex);
  s.handle = handle;
  return handle >= 0;
}

bool GlobalNamedMutex::held() const {
  Shared& s = *shared_;
  std::lock_guard lock(s.mutex);
  return s.depth > 0 && s.owner == std::this_thread::get_id() && s.handle >= 0;
}

void GlobalNamedMutex::Unlock() {
  Shared& s = *shared_;
  {
    std::lock_guard lock(s.mutex);
    if (s.depth == 0 || s.owner != std::this_thread::get_id()) return;
    if (--s.depth > 0) return;
    // Given back to the other processes before any thread here may take it.
    platform::ReleaseNamedLock(s.handle);
    s.handle = -1;
    s.owner = {};
  }
  s.released.notify_one();
}
