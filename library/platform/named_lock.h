// A lock shared by every process of the machine, whoever runs them, under a
// name. Exclusive between processes only: the threads of one process are kept
// apart by the caller (GlobalNamedMutex). The lock goes away with its holder,
// so a process that dies holding it does not block the others.
#pragma once
#include <string>

namespace platform {

// Waits without time-out until this process holds the lock `name`, and returns
// the handle to release it with; -1 when the lock cannot be had at all.
int AcquireNamedLock(const std::string& name);
void ReleaseNamedLock(int handle);
// Where the lock `name` is kept, for a user who must see to it (a file path).
std::string NamedLockPlace(const std::string& name);

}  // namespace platform
