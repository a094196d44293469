// On Linux the debugger channel is the system log at debug priority: like a
// debugger's output window it is there for whoever looks (journalctl -p debug
// -t qvxfwupdater) and costs the caller nothing when nobody does. The record
// goes straight to the log socket: syslog() would tag it with the host
// program's name, and openlog() would change that program's own tag.
#include "platform/linux/debug_channel_linux.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/debug_channel.h"

namespace platform {

namespace linux_backend {

namespace {
constexpr int kUserDebugPriority = 8 + 7;  // LOG_USER | LOG_DEBUG
constexpr const char* kTag = "qvxfwupdater";
}  // namespace

std::string SystemLogDatagram(const char* text, int pid) {
  // Appended piece by piece: GCC 12 at -O2 warns falsely on chains of "..." + std::string.
  std::string datagram = "<";
  datagram += std::to_string(kUserDebugPriority);
  datagram += ">";
  datagram += kTag;
  datagram += "[";
  datagram += std::to_string(pid);
  datagram += "]: ";
  datagram += text;
  return datagram;
}

bool SendToSystemLog(const std::string& socketPath, const std::string& datagram) {
  sockaddr_un address{};
  if (socketPath.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Never waits: when the system log stops reading, its socket fills and the
  // text is dropped, rather than holding up an update (and the SDK lock).
  const bool sent =
      sendto(fd, datagram.data(), datagram.size(), MSG_NOSIGNAL | MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&address),
             sizeof address) == static_cast<ssize_t>(datagram.size());
  close(fd);
  return sent;
}

}  // namespace linux_backend

void OutputDebugText(const char* text) {
  if (text == nullptr) return;
  linux_backend::SendToSystemLog("/dev/log", linux_backend::SystemLogDatagram(text, getpid()));
}

}  // namespace platform
