// Time, as the library sees it. Every pause and every tick count goes through
// here: the linux backend uses the real clock, the sim backend a virtual one
// that the simulated device drives (docs/simulator.md).
#pragma once
#include <cstdint>

namespace platform {

// A plain pause of the calling thread.
void Sleep(uint32_t milliseconds);
// Milliseconds of a monotonic clock.
uint64_t TickCount();

}  // namespace platform
