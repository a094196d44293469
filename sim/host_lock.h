// The machine-wide SDK lock as the simulated host's other programs use it.
// A test takes it in the name of another program that is using the RTK chip
// (burning an image of its own, say); the library's attempts to take the
// lock then wait, traced {"ch":"lock","op":"wait"}, until the test gives it
// back. The lock belongs to the host, not to the device: Reset leaves it.
#pragma once

namespace sim::host_lock {

// Another program takes the lock, or gives it back.
void HoldForAnotherProgram();
void ReleaseForAnotherProgram();
// Returns once a thread of the library waits for the lock.
void WaitUntilWaitedFor();

// The library's side: returns at once when no other program holds the lock,
// else once it is given back.
void WaitWhileAnotherProgramHolds();

}  // namespace sim::host_lock
