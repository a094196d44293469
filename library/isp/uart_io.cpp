/*
 * Wraps a platform serial port handle, with opening, reading, writing and closing done through the
 * platform::serial calls.
 */
#include "isp/uart_io.h"

#include "text.h"

CUartIO::~CUartIO() { ClosePort(); }

int CUartIO::OpenPort(const std::u16string& name) {
  // A port already open is closed first, so OpenPort also reopens.
  ClosePort();
  port_ = platform::serial::Open(text::ToUtf8(name));
  return port_ != nullptr ? 1 : 0;
}

void CUartIO::ClosePort() {
  if (port_ == nullptr) return;
  platform::serial::Close(port_);
  port_ = nullptr;
}

int CUartIO::ReadFile(uint8_t* buffer, int count, uint32_t* bytesRead, int timeoutMs) {
  std::size_t got = 0;
  int code = platform::serial::kReadFailed;
  // A closed port, a null buffer or a count of 0 or less gives kReadFailed with 0 bytes read.
  if (port_ != nullptr && buffer != nullptr && count > 0) {
    code = platform::serial::Read(port_, buffer, static_cast<std::size_t>(count), &got, timeoutMs);
  }
  if (bytesRead != nullptr) *bytesRead = static_cast<uint32_t>(got);
  return code;
}

int CUartIO::WriteFile(const uint8_t* buffer, int count) {
  if (port_ != nullptr && buffer != nullptr && count > 0) {
    platform::serial::Write(port_, buffer, static_cast<std::size_t>(count));
  }
  return 1;
}
