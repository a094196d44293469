// The simulated KT900 has no serial port: every port is missing.
#include "platform/serial.h"
#include "sim/trace.h"

namespace platform::serial {

struct Port {};

Port* Open(const std::string& name) {
  sim::trace::Record("serial").Str("op", "open").Str("port", name).Bool("ok", false);
  return nullptr;
}

void Close(Port*) {}

int Read(Port*, uint8_t*, std::size_t, std::size_t* bytesRead, int) {
  if (bytesRead != nullptr) *bytesRead = 0;
  return kReadFailed;
}

bool Write(Port*, const uint8_t*, std::size_t) { return false; }

}  // namespace platform::serial
