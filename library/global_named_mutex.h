// The machine-wide lock around every use of the RTK SDK: one lock per name,
// shared by every process of every user. Like a system mutex it belongs to the
// thread that took it and is recursive for that thread; the constructor
// returns only once the calling thread holds it. When the machine-wide lock
// cannot be had at all (its file cannot be opened), held() is false, a WARNING
// record names the lock file, and the caller must not use what it guards.
#pragma once
#include <memory>
#include <string>

inline constexpr char RTK_SDK_LOCK_NAME[] = "RTK_SDK_LOCK_NAME";

class GlobalNamedMutex {
 public:
  // Takes the lock "Global\" + name, waiting without time-out.
  explicit GlobalNamedMutex(const std::string& name);
  // Gives the lock back once, when the calling thread holds it.
  ~GlobalNamedMutex();
  GlobalNamedMutex(const GlobalNamedMutex&) = delete;
  GlobalNamedMutex& operator=(const GlobalNamedMutex&) = delete;

  // Waits without time-out; once more for a thread that holds it already.
  // Returns held().
  bool Lock();
  // The calling thread holds the lock, machine-wide.
  bool held() const;
  // Gives it back once; nothing when the calling thread does not hold it.
  void Unlock();

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};
