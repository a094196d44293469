// A recursive lock that knows its owner thread and counts its nesting; only
// the outermost Unlock lets another thread in.
#pragma once
#include <atomic>
#include <mutex>
#include <thread>

class CMutex2 {
 public:
  CMutex2() = default;
  virtual ~CMutex2() = default;
  CMutex2(const CMutex2&) = delete;
  CMutex2& operator=(const CMutex2&) = delete;

  void Lock();
  void Unlock();
  // Gives the lock up whatever the calling thread's nesting; returns that
  // nesting plus 1 (the lock is taken once first, waiting if needed).
  int ReleaseAll();
  // Takes back what ReleaseAll gave up: lock n times, unlock once.
  void Restore(int n);

  // The calling thread's nesting (0 when it does not hold the lock).
  int NestingOfCaller() const;

 private:
  bool HeldByCaller() const;

  std::atomic<bool> locked_{false};
  std::atomic<std::thread::id> owner_{};
  std::mutex mutex_;
  int count_ = 0;  // touched by the owner only
};
