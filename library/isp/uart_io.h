// A serial transport: the ISP loader's 64-byte packets over a 115200 8N1 line.
#pragma once
#include <cstdint>
#include <string>

#include "platform/serial.h"

class CUartIO {
 public:
  CUartIO() = default;
  virtual ~CUartIO();
  CUartIO(const CUartIO&) = delete;
  CUartIO& operator=(const CUartIO&) = delete;

  // Opens (or reopens) the port: "ttyUSB0" names /dev/ttyUSB0, a path is used
  // as it is. 1 opened, 0 not.
  int OpenPort(const std::u16string& name);
  void ClosePort();
  // Reads `count` bytes within `timeoutMs`. Codes: 0 failed or not all bytes
  // in time, 1 all there at once, 2 not collected, 3 all arrived in time.
  // `bytesRead` (may be null) gets the bytes read in every case.
  int ReadFile(uint8_t* buffer, int count, uint32_t* bytesRead, int timeoutMs);
  // Discards unread input, then sends; always 1 (a failed send shows as a
  // missing reply).
  int WriteFile(const uint8_t* buffer, int count);
  bool IsOpen() const { return port_ != nullptr; }

 private:
  platform::serial::Port* port_ = nullptr;
};
