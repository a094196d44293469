/*
 * Lock mode locks here and unlocks at scope end; release mode saves ReleaseAll's count for
 * Restore.
 */
#include "isp/scoped_mutex.h"

ScopedMutex::ScopedMutex(CMutex2& mutex, bool releaseMode) : mutex_(mutex), releaseMode_(releaseMode) {
  if (releaseMode_) {
    savedCount_ = mutex_.ReleaseAll();
  } else {
    mutex_.Lock();
  }
}

ScopedMutex::~ScopedMutex() {
  if (releaseMode_) {
    mutex_.Restore(savedCount_);
  } else {
    mutex_.Unlock();
  }
}
