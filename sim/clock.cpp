/*
 * Keeps virtual time as an atomic counter that Sleep and Advance increase, with optional real
 * sleeping scaled by gSpeed. Only Sleep runs the pause hook and traces. The hook is copied out
 * under its mutex and called without it, so a hook that blocks, or calls SetPauseHook, holds no
 * lock while it does so.
 */
#include "sim/clock.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "sim/trace.h"

namespace sim::clock {

namespace {
std::atomic<uint64_t> gNow{0};
std::atomic<double> gSpeed{0.0};
std::atomic<bool> gHasHook{false};  // spares every pause the lock when there is none
std::mutex gHookMutex;
std::function<void(uint32_t)> gPauseHook;

// A speed of 0 or less means instant. At speed 4, a 100 ms pause sleeps 25 ms of real time.
void RealSleep(uint32_t ms) {
  const double speed = gSpeed.load(std::memory_order_relaxed);
  if (speed <= 0.0 || ms == 0) return;
  std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms / speed));
}
}  // namespace

uint64_t NowMs() { return gNow.load(std::memory_order_relaxed); }

void Sleep(uint32_t ms) {
  if (gHasHook.load(std::memory_order_acquire)) {
    std::function<void(uint32_t)> hook;
    {
      std::lock_guard lock(gHookMutex);
      hook = gPauseHook;
    }
    if (hook) hook(ms);
  }
  trace::Record("sleep").Int("ms", ms);
  gNow.fetch_add(ms, std::memory_order_relaxed);
  RealSleep(ms);
}

void Advance(uint32_t ms) {
  gNow.fetch_add(ms, std::memory_order_relaxed);
  RealSleep(ms);
}

void SetSpeed(double virtualPerReal) { gSpeed.store(virtualPerReal, std::memory_order_relaxed); }
double Speed() { return gSpeed.load(std::memory_order_relaxed); }

void SetPauseHook(std::function<void(uint32_t)> hook) {
  std::lock_guard lock(gHookMutex);
  gHasHook.store(static_cast<bool>(hook), std::memory_order_release);
  gPauseHook = std::move(hook);
}

}  // namespace sim::clock
