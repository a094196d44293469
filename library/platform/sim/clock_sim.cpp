/*
 * Sleeps and the tick count run on the simulated clock; only Sleep checks the device's clock fault
 * first.
 */
#include "platform/clock.h"
#include "sim/clock.h"
#include "sim/kt900.h"

namespace platform {

void Sleep(uint32_t milliseconds) {
  sim::Device().ThrowIfFaulted("clock");
  sim::clock::Sleep(milliseconds);
}
uint64_t TickCount() { return sim::clock::NowMs(); }

}  // namespace platform
