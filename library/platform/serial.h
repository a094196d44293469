// Serial ports: raw 115200 8N1 lines with DTR on.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::serial {

// An open port; only the backend knows what is inside.
struct Port;

// Opens and sets up the port named `name` (UTF-8): a bare name such as
// "ttyUSB0" is looked for under /dev/, a path is used as it is. Unread input
// is discarded. null when it cannot be opened.
Port* Open(const std::string& name);
void Close(Port* port);

// Read results.
enum ReadCode : int {
  kReadFailed = 0,        // failed, or the count had not arrived when the time-out ran out
  kReadAtOnce = 1,        // the whole count was there at once
  kReadNotCollected = 2,  // signalled, but the result could not be collected
  kReadInTime = 3,        // the whole count arrived within the time-out
};

// Collects `count` bytes into `buffer`, waiting up to `timeoutMs` in all.
// `bytesRead` receives the bytes collected, the whole count or fewer.
int Read(Port* port, uint8_t* buffer, std::size_t count, std::size_t* bytesRead, int timeoutMs);
// Discards unread input and unsent output, then sends `count` bytes.
// false when not all of them could be sent.
bool Write(Port* port, const uint8_t* buffer, std::size_t count);

}  // namespace platform::serial
