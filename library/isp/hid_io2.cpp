/*
 * Wraps the HID library for one interface. The constructor starts the library and the destructor
 * closes the device and stops it, so each instance keeps the library started for its lifetime.
 * OpenDevice finds an interface by its IDs through FindInterface and keeps it open, and ReadFile
 * and WriteFile pass each report through the internal report_ buffer.
 */
#include "isp/hid_io2.h"

#include <algorithm>
#include <optional>

#include "isp/isp_error.h"
#include "text.h"

namespace {

std::optional<platform::hid::DeviceInfo> FindInterface(uint16_t vendorId, uint16_t productId, int interfaceNumber) {
  for (const auto& info : platform::hid::Enumerate(vendorId, productId)) {
    // Both IDs are checked again on each listed entry. With kAnyInterface any interface number
    // matches, and the first listed match wins.
    if (info.vendorId == vendorId && info.productId == productId &&
        (interfaceNumber == CHidIO2::kAnyInterface || info.interfaceNumber == interfaceNumber)) {
      return info;
    }
  }
  return std::nullopt;
}

}  // namespace

CHidIO2::CHidIO2() {
  if (platform::hid::Init() != 0) throw HidInitError();
}

CHidIO2::~CHidIO2() {
  CloseDevice();
  platform::hid::Exit();
}

platform::hid::Device* CHidIO2::OpenByIds(uint16_t vendorId, uint16_t productId, int interfaceNumber) {
  const auto match = FindInterface(vendorId, productId, interfaceNumber);
  if (!match) {
    devicePath_.clear();
    return nullptr;
  }
  // The path is kept even when the open that follows fails.
  devicePath_ = text::FromUtf8(match->path);
  return platform::hid::OpenPath(match->path);
}

bool CHidIO2::IsDevicePresent(uint16_t vendorId, uint16_t productId, int interfaceNumber) {
  return FindInterface(vendorId, productId, interfaceNumber).has_value();
}

bool CHidIO2::OpenDevice(uint16_t vendorId, uint16_t productId, int interfaceNumber) {
  // A device that is already open is kept, whatever IDs are passed.
  if (device_ == nullptr) device_ = OpenByIds(vendorId, productId, interfaceNumber);
  if (device_ == nullptr) return false;
  platform::hid::SetNonblocking(device_, false);
  return true;
}

void CHidIO2::CloseDevice() {
  if (device_ == nullptr) return;
  platform::hid::Close(device_);
  device_ = nullptr;
}

bool CHidIO2::ReadFile(uint8_t* buffer, int length, int* received, int timeoutMs) {
  int r = -1;
  if (device_ != nullptr && buffer != nullptr && length > 0 && length <= kMaxReport) {
    r = platform::hid::ReadTimeout(device_, report_.data(), static_cast<std::size_t>(length), timeoutMs);
  }
  if (received != nullptr) *received = r;
  // Success needs exactly length - 1 bytes: a 65-byte read expects 64, copied from buffer[1] on,
  // and buffer[0] keeps the caller's report ID.
  if (r < 0 || r != length - 1) return false;
  std::copy_n(report_.begin(), r, buffer + 1);
  return true;
}

bool CHidIO2::WriteFile(const uint8_t* buffer, int length) {
  if (device_ == nullptr || buffer == nullptr || length <= 0 || length > kMaxReport) return false;
  std::copy_n(buffer, length, report_.begin());
  return platform::hid::Write(device_, report_.data(), static_cast<std::size_t>(length)) == length;
}
