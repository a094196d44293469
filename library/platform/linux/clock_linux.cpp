/*
 * Sleep and a millisecond tick count on std::chrono; the tick reads steady_clock, so setting the
 * wall clock never moves it back.
 */
#include <chrono>
#include <thread>

#include "platform/clock.h"

namespace platform {

void Sleep(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

uint64_t TickCount() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

}  // namespace platform
