#include "platform/clock.h"
#include "sim/clock.h"

namespace platform {

void Sleep(uint32_t milliseconds) { sim::clock::Sleep(milliseconds); }
uint64_t TickCount() { return sim::clock::NowMs(); }

}  // namespace platform
