// The SDK lock within one process: owned by a thread, recursive for it.
#include "global_named_mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "library/rtk_test_support.h"

namespace {

// Reduces the lock channel's trace lines to their op fields, in the order they were written.
std::vector<std::string> LockEvents() {
  std::vector<std::string> out;
  for (const auto& line : rtk_test::Channel("lock")) out.push_back(rtk_test::Field(line, "op"));
  return out;
}

TEST(GlobalNamedMutex, IsRecursiveForItsThread) {
  sim::trace::Clear();
  {
    GlobalNamedMutex outer(RTK_SDK_LOCK_NAME);
    {
      GlobalNamedMutex inner(RTK_SDK_LOCK_NAME);
      inner.Lock();
      inner.Unlock();
    }
    // Still held by `outer`.
    EXPECT_EQ(LockEvents(), std::vector<std::string>{"acquire"});
  }
  EXPECT_EQ(LockEvents(), (std::vector<std::string>{"acquire", "release"}));
  EXPECT_EQ(rtk_test::Field(rtk_test::Channel("lock")[0], "name"), "Global\\RTK_SDK_LOCK_NAME");
}

TEST(GlobalNamedMutex, ExtraUnlockAndUnlockByAnotherThreadDoNothing) {
  sim::trace::Clear();
  {
    GlobalNamedMutex lock(RTK_SDK_LOCK_NAME);
    // Unlock from a thread that does not own the lock leaves it held and writes no event.
    std::thread other([&] { lock.Unlock(); });
    other.join();
    EXPECT_EQ(LockEvents(), std::vector<std::string>{"acquire"});
    lock.Unlock();
    // This second Unlock after the release does nothing, and Lock then acquires again.
    lock.Unlock();
    lock.Lock();
    lock.Unlock();
  }  // the destructor finds it given back already
  EXPECT_EQ(LockEvents(), (std::vector<std::string>{"acquire", "release", "acquire", "release"}));
}

TEST(GlobalNamedMutex, SecondThreadWaitsForTheFirst) {
  sim::trace::Clear();
  std::atomic<bool> firstReleasing{false};
  std::atomic<bool> secondSawRelease{false};
  std::atomic<bool> secondStarted{false};
  std::thread second;
  {
    GlobalNamedMutex first(RTK_SDK_LOCK_NAME);
    second = std::thread([&] {
      secondStarted = true;
      GlobalNamedMutex mine(RTK_SDK_LOCK_NAME);
      // Read only once this thread holds the lock, so it is true only if the first thread had
      // begun releasing first.
      secondSawRelease = firstReleasing.load();
    });
    while (!secondStarted) std::this_thread::yield();
    firstReleasing = true;
  }
  second.join();
  EXPECT_TRUE(secondSawRelease);
  EXPECT_EQ(LockEvents(), (std::vector<std::string>{"acquire", "release", "acquire", "release"}));
}

TEST(GlobalNamedMutex, NamesAreIndependent) {
  sim::trace::Clear();
  GlobalNamedMutex a("first");
  std::thread other([] { GlobalNamedMutex b("second"); });
  other.join();  // would never end if the names shared one lock
  // The first lock is still held, so its acquire is followed only by the second name's acquire and
  // release.
  EXPECT_EQ(LockEvents(), (std::vector<std::string>{"acquire", "acquire", "release"}));
}

}  // namespace
