// HID devices through hidapi's model: list the interfaces of a vendor and
// product, open one by its path, exchange reports with it. The linux backend
// is hidapi itself (hidraw); the sim backend reaches the simulated KT900.
//
// Report buffers start with the report ID byte. A read returns the bytes the
// device sent, without a report ID when the device does not number its
// reports (a 65-byte report of ID 0 arrives as 64 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::hid {

// An open HID interface; only the backend knows what is inside.
struct Device;

struct DeviceInfo {
  std::string path;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  int interfaceNumber = -1;
  uint16_t usagePage = 0;
  uint16_t usage = 0;
};

// Starts the HID library; 0 on success. Every successful Init is paired with
// one Exit; the library stops at the last Exit.
int Init();
int Exit();

// Interfaces with these IDs (0 matches any), in the platform's order.
std::vector<DeviceInfo> Enumerate(uint16_t vendorId, uint16_t productId);

// null when the path cannot be opened.
Device* OpenPath(const std::string& path);
// 0 on success, -1 on failure.
int SetNonblocking(Device* device, bool nonblocking);
// Bytes read into `data` (at most `length`), 0 when nothing arrived within
// `timeoutMs` (-1 waits without limit), -1 on an error.
int ReadTimeout(Device* device, uint8_t* data, std::size_t length, int timeoutMs);
// Bytes written (the whole report), -1 on an error.
int Write(Device* device, const uint8_t* data, std::size_t length);
void Close(Device* device);

}  // namespace platform::hid
