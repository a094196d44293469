// How the linux backend hands a debugger-channel text to the system log (for
// its tests).
#pragma once
#include <string>

namespace platform::linux_backend {

// One record in the system log's datagram format, debug priority, tagged with
// the library's own name so that `journalctl -t qvxfwupdater` finds it:
// "<15>qvxfwupdater[<pid>]: <text>". The text itself is passed unchanged.
std::string SystemLogDatagram(const char* text, int pid);
// Sends `datagram` to the log socket at `socketPath` without waiting; false
// when there is none or it is full (the text is then dropped).
bool SendToSystemLog(const std::string& socketPath, const std::string& datagram);

}  // namespace platform::linux_backend
