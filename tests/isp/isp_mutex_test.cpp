// CMutex2 and ScopedMutex across threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "isp/mutex2.h"
#include "isp/scoped_mutex.h"

namespace {

// The thread is started while the mutex is held twice. Phase becomes 1 only after the first
// Unlock, so if the other thread reads 1, a single Unlock of a nesting of two did not release the
// mutex.
TEST(IspMutex, OnlyTheOutermostUnlockLetsAnotherThreadIn) {
  CMutex2 mutex;
  std::atomic<int> phase{0};
  std::atomic<bool> waiting{false};
  int phaseSeenByOther = -1;

  mutex.Lock();
  mutex.Lock();
  EXPECT_EQ(mutex.NestingOfCaller(), 2);
  std::thread other([&] {
    waiting = true;
    mutex.Lock();
    phaseSeenByOther = phase.load();
    // The count is the calling thread's own, so it is 1 here even though this thread only locked
    // once.
    EXPECT_EQ(mutex.NestingOfCaller(), 1);
    mutex.Unlock();
  });
  while (!waiting) std::this_thread::yield();
  mutex.Unlock();
  EXPECT_EQ(mutex.NestingOfCaller(), 1);  // still held
  for (int i = 0; i < 1000; ++i) std::this_thread::yield();
  phase = 1;
  mutex.Unlock();
  other.join();
  EXPECT_EQ(phaseSeenByOther, 1);
  EXPECT_EQ(mutex.NestingOfCaller(), 0);
}

// An Unlock from a thread that does not own the mutex must leave the owner's nesting at 1, and the
// owner can still release it normally afterwards.
TEST(IspMutex, UnlockByAThreadThatDoesNotHoldItChangesNothing) {
  CMutex2 mutex;
  mutex.Lock();
  std::thread([&] { mutex.Unlock(); }).join();
  EXPECT_EQ(mutex.NestingOfCaller(), 1);
  mutex.Unlock();
  EXPECT_EQ(mutex.NestingOfCaller(), 0);
}

TEST(IspScopedMutex, ReleaseModeLetsOthersInAndRestoresTheNesting) {
  CMutex2 mutex;
  mutex.Lock();
  mutex.Lock();
  {
    // With true, the guard gives up the whole nesting of two at once, so another thread can take
    // the mutex while the guard lives; leaving the scope brings the count back to 2.
    ScopedMutex released(mutex, true);
    EXPECT_EQ(mutex.NestingOfCaller(), 0);
    bool tookIt = false;
    std::thread([&] {
      ScopedMutex held(mutex, false);
      tookIt = mutex.NestingOfCaller() == 1;
    }).join();
    EXPECT_TRUE(tookIt);
  }
  EXPECT_EQ(mutex.NestingOfCaller(), 2);
  mutex.Unlock();
  mutex.Unlock();
  EXPECT_EQ(mutex.NestingOfCaller(), 0);
}

TEST(IspScopedMutex, LockModeHoldsForTheScopeAndReleaseAllCountsPlusOne) {
  CMutex2 mutex;
  {
    ScopedMutex held(mutex, false);
    EXPECT_EQ(mutex.NestingOfCaller(), 1);
    {
      ScopedMutex nested(mutex, false);
      EXPECT_EQ(mutex.NestingOfCaller(), 2);
    }
    EXPECT_EQ(mutex.NestingOfCaller(), 1);
  }
  EXPECT_EQ(mutex.NestingOfCaller(), 0);
  mutex.Lock();
  // ReleaseAll returns one more than the nesting it dropped, here 2 for a single Lock, and Restore
  // takes that same value back, giving a nesting of 1.
  EXPECT_EQ(mutex.ReleaseAll(), 2);
  EXPECT_EQ(mutex.NestingOfCaller(), 0);
  mutex.Restore(2);
  EXPECT_EQ(mutex.NestingOfCaller(), 1);
  mutex.Unlock();
}

}  // namespace
