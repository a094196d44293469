/*
 * Models the other program's hold as one flag in process-wide state, together with a waiter count
 * and a condition variable that is notified on each change. A library thread that finds the flag
 * set counts itself as waiting and notifies, which releases a test blocked in WaitUntilWaitedFor.
 * It then sleeps until ReleaseForAnotherProgram clears the flag.
 */
#include "sim/host_lock.h"

#include <condition_variable>
#include <mutex>

#include "sim/trace.h"

namespace sim::host_lock {

namespace {

struct State {
  std::mutex mutex;
  std::condition_variable changed;
  bool heldElsewhere = false;
  int waiting = 0;
};

State& Shared() {
  static State state;
  return state;
}

}  // namespace

void HoldForAnotherProgram() {
  State& s = Shared();
  const std::lock_guard lock(s.mutex);
  s.heldElsewhere = true;
}

void ReleaseForAnotherProgram() {
  State& s = Shared();
  {
    const std::lock_guard lock(s.mutex);
    s.heldElsewhere = false;
  }
  s.changed.notify_all();
}

void WaitUntilWaitedFor() {
  State& s = Shared();
  std::unique_lock lock(s.mutex);
  s.changed.wait(lock, [&] { return s.waiting > 0; });
}

void WaitWhileAnotherProgramHolds() {
  State& s = Shared();
  std::unique_lock lock(s.mutex);
  if (!s.heldElsewhere) return;
  trace::Record("lock").Str("op", "wait");
  ++s.waiting;
  s.changed.notify_all();
  s.changed.wait(lock, [&] { return !s.heldElsewhere; });
  --s.waiting;
}

}  // namespace sim::host_lock
