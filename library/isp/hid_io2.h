// A HID transport: finds an interface by vendor ID, product ID and interface
// number, opens it, and exchanges reports with it. Report buffers start with
// the report ID byte.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/hid.h"

class CHidIO2 {
 public:
  static constexpr int kAnyInterface = -1;
  static constexpr int kMaxReport = 256;

  // Starts the HID library; throws HidInitError when it cannot start.
  CHidIO2();
  virtual ~CHidIO2();
  CHidIO2(const CHidIO2&) = delete;
  CHidIO2& operator=(const CHidIO2&) = delete;

  // Opens the first listed interface with these IDs (kAnyInterface: any
  // number) and remembers its path; the device, or null.
  platform::hid::Device* OpenByIds(uint16_t vendorId, uint16_t productId, int interfaceNumber);
  // Whether such an interface is listed. Opens nothing.
  static bool IsDevicePresent(uint16_t vendorId, uint16_t productId, int interfaceNumber);
  // Opens the interface unless one is open already, and makes reads block.
  bool OpenDevice(uint16_t vendorId, uint16_t productId, int interfaceNumber);
  void CloseDevice();
  // Reads one report of `length` bytes (report ID included): true when the
  // device sent length - 1 bytes, which land at buffer[1..]; buffer[0] stays.
  // `received` (may be null) gets the byte count, -1 on an error.
  bool ReadFile(uint8_t* buffer, int length, int* received, int timeoutMs);
  // Writes one report of `length` bytes; true when all went out.
  bool WriteFile(const uint8_t* buffer, int length);
  std::u16string GetDevicePath() const { return devicePath_; }
  bool IsOpen() const { return device_ != nullptr; }

 private:
  platform::hid::Device* device_ = nullptr;
  std::u16string devicePath_;
  std::array<uint8_t, kMaxReport> report_{};
};
