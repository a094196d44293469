// Holds a CMutex2 for one scope (lock mode), or lets it go for one scope and
// gives the outer holder its nesting back at the end (release mode).
#pragma once
#include "isp/mutex2.h"

class ScopedMutex {
 public:
  ScopedMutex(CMutex2& mutex, bool releaseMode);
  virtual ~ScopedMutex();
  ScopedMutex(const ScopedMutex&) = delete;
  ScopedMutex& operator=(const ScopedMutex&) = delete;

 private:
  CMutex2& mutex_;
  bool releaseMode_;
  int savedCount_ = 0;
};
