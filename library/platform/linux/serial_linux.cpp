// Serial ports as tty device nodes (termios).
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/serial.h"

namespace platform::serial {

// Owns the descriptor from Open until Close, which closes it and deletes the Port.
struct Port {
  int fd;
};

namespace {

using SteadyClock = std::chrono::steady_clock;

// How long a write may wait for the line to take its bytes.
constexpr int kWriteTimeoutMs = 5000;

// A name with any slash is taken as a path as it stands; "ttyUSB0" becomes "/dev/ttyUSB0".
std::string DeviceNode(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  return "/dev/" + name;
}

// Clamped at 0 once the deadline has passed, so callers treat 0 as "time is up" instead of passing
// a negative time-out to poll.
int MsLeft(SteadyClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for `events` on `fd` up to `timeoutMs`; what came (0: nothing).
short WaitFor(int fd, short events, int timeoutMs) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int r = poll(&p, 1, timeoutMs);
    if (r < 0 && errno == EINTR) continue;
    return r > 0 ? p.revents : 0;
  }
}

}  // namespace

Port* Open(const std::string& name) {
  if (name.empty()) return nullptr;
  // O_NONBLOCK makes read and write answer EAGAIN instead of waiting, which the loops in Read and
  // Write rely on; it also keeps open from waiting on the line.
  const int fd = open(DeviceNode(name).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) {
    close(fd);
    return nullptr;
  }
  cfmakeraw(&tio);
  cfsetispeed(&tio, B115200);
  cfsetospeed(&tio, B115200);
  // The line is 8 data bits, no parity, one stop bit and no hardware flow control; CLOCAL ignores
  // the modem-status lines.
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // With VMIN and VTIME both 0, a read returns at once with whatever is buffered, possibly 0
  // bytes.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &tio);
  int dtr = TIOCM_DTR;
  ioctl(fd, TIOCMBIS, &dtr);  // a pseudo-terminal has no modem lines; that is fine
  // Drops bytes left over from before this open so they are not read as a reply.
  tcflush(fd, TCIOFLUSH);
  return new Port{fd};
}

void Close(Port* port) {
  if (port == nullptr) return;
  close(port->fd);
  delete port;
}

// Returns kReadAtOnce when all count bytes were already there, kReadInTime when at least one poll
// was needed, else kReadFailed; bytesRead gets the partial count even on failure.
int Read(Port* port, uint8_t* buffer, std::size_t count, std::size_t* bytesRead, int timeoutMs) {
  std::size_t got = 0;
  int code = kReadFailed;
  if (port != nullptr) {
    // A time-out of 0 or less sets the deadline to now, so only bytes already buffered are taken.
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    bool waited = false;
    bool hungUp = false;
    while (got < count) {
      // A raw line without a minimum count answers "nothing yet" with 0.
      const ssize_t r = read(port->fd, buffer + got, count - got);
      if (r > 0) {
        got += static_cast<std::size_t>(r);
        continue;
      }
      if (r < 0 && errno == EINTR) continue;
      if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
      if (hungUp) break;  // nothing more will come
      const int left = MsLeft(deadline);
      if (left == 0) break;
      const short events = WaitFor(port->fd, POLLIN, left);
      if (events == 0) break;
      // After a hang-up the loop reads once more to drain what is left, then stops.
      hungUp = (events & (POLLHUP | POLLERR | POLLNVAL)) != 0;
      waited = true;
    }
    if (got == count) code = waited ? kReadInTime : kReadAtOnce;
  }
  if (bytesRead != nullptr) *bytesRead = got;
  return code;
}

bool Write(Port* port, const uint8_t* buffer, std::size_t count) {
  if (port == nullptr) return false;
  // Discards unread input and unsent output first, so a stale reply cannot be taken for the answer
  // to these bytes.
  tcflush(port->fd, TCIOFLUSH);
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
  std::size_t sent = 0;
  while (sent < count) {
    const ssize_t r = write(port->fd, buffer + sent, count - sent);
    if (r > 0) {
      sent += static_cast<std::size_t>(r);
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    const int left = MsLeft(deadline);
    // All waits share one 5 s deadline, so a write that stalls repeatedly still fails after 5 s in
    // total.
    if (left == 0 || (WaitFor(port->fd, POLLOUT, left) & POLLOUT) == 0) return false;
  }
  return true;
}

}  // namespace platform::serial
