// The virtual clock of the simulator.
//
// One process-wide count of virtual milliseconds. A pause of the library
// (Sleep) and a simulated device duration (Advance) add their length to it and
// return at once, from any thread. With a speed set (virtual ms per real ms),
// each calling thread also sleeps its own scaled real time, so that a demo
// shows a visible progress; the virtual count still advances by the full length.
#pragma once
#include <cstdint>
#include <functional>

namespace sim::clock {

// Virtual milliseconds since the simulator started.
uint64_t NowMs();
// A pause of the library: traced as {"ch":"sleep","ms":N}.
void Sleep(uint32_t ms);
// Device time passing (a transfer, an erase): not traced as a pause.
void Advance(uint32_t ms);
// 0 = instant (tests); N > 0 = N virtual ms per real ms.
void SetSpeed(double virtualPerReal);
double Speed();

// Runs on the pausing thread at every pause of the library, before the time
// advances: a test may hold a thread there, at a known point, for as long as
// it needs (an empty hook: none).
void SetPauseHook(std::function<void(uint32_t ms)> hook);

}  // namespace sim::clock
