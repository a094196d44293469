/*
 * Builds a recursive lock on std::mutex: an atomic owner and held flag let a thread see whether it
 * already holds the lock, and only the owner changes count_.
 */
#include "isp/mutex2.h"

bool CMutex2::HeldByCaller() const { return locked_.load() && owner_.load() == std::this_thread::get_id(); }

void CMutex2::Lock() {
  if (HeldByCaller()) {
    ++count_;
    return;
  }
  mutex_.lock();
  owner_.store(std::this_thread::get_id());
  locked_.store(true);
  ++count_;
}

void CMutex2::Unlock() {
  if (!HeldByCaller()) return;  // not ours to give up
  if (--count_ == 0) {
    locked_.store(false);
    mutex_.unlock();
  }
}

int CMutex2::ReleaseAll() {
  // Taking the lock first makes count_ safe to read: a nesting of 2 gives n = 3 unlocks.
  Lock();
  const int n = count_;
  for (int i = 0; i < n; ++i) Unlock();
  return n;
}

void CMutex2::Restore(int n) {
  for (int i = 0; i < n; ++i) Lock();
  Unlock();
}

int CMutex2::NestingOfCaller() const { return HeldByCaller() ? count_ : 0; }
