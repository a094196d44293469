/*
 * Implements the WinUSB register access through one current-device slot, `file_` plus
 * `interface_`, which holds at most one device. EnumerateDevices opens each interface path of a
 * GUID in turn and borrows that slot to read the identification block. It keeps the path and block
 * of every device that answers, side by side. OpenDeviceByIndex later reopens a kept path into the
 * same slot, which ReadRegs and WriteRegs reach through Transfer. Enumerating and opening both
 * close whatever the slot held.
 */
#include "ene/ene_win_usb_ctrl.h"

#include <algorithm>

namespace winusb = platform::winusb;

EneWinUsbCtrl::EneWinUsbCtrl() = default;

EneWinUsbCtrl::~EneWinUsbCtrl() { CloseDevice(0); }

// A failed listing returns before anything is closed or cleared, so the lists and any open device
// survive it.
int EneWinUsbCtrl::EnumerateDevices(std::string_view interfaceGuid) {
  std::vector<std::u16string> paths;
  if (winusb::EnumerateInterfaces(interfaceGuid, paths) < 0) return -1;
  CloseDevice(0);  // the probes below take the current-device slot
  deviceInfos_.clear();
  devicePaths_.clear();
  for (const auto& path : paths) {
    winusb::DeviceFile* file = winusb::OpenDeviceFile(path);
    if (file == nullptr) continue;
    winusb::InterfaceHandle* handle = winusb::Initialize(file);
    if (handle == nullptr) {
      winusb::CloseDeviceFile(file);
      continue;
    }
    // The probe is the current device while it is read.
    file_ = file;
    interface_ = handle;
    EneDeviceInfo info;
    // The five-byte block is read in a single transfer. A device whose read fails is dropped
    // without a message.
    if (ReadRegs(kIdentificationAddress, info.bytes.data(), static_cast<int>(info.bytes.size()))) {
      devicePaths_.push_back(path);
      deviceInfos_.push_back(info);
    }
    // Closing after every probe, kept or not, is what leaves no device open at the end.
    CloseDevice(0);
  }
  return DeviceCount();
}

HRESULT EneWinUsbCtrl::OpenDeviceByIndex(int index) {
  if (index < 0 || index >= DeviceCount()) return E_INVALIDARG;
  // One device at a time: an open one is released, never overwritten.
  if (IsDeviceOpen()) CloseDevice(index);
  // The index was checked above, so this lookup stays inside devicePaths_.
  file_ = winusb::OpenDeviceFile(devicePaths_[static_cast<std::size_t>(index)]);
  if (file_ == nullptr) return E_FAIL;
  interface_ = winusb::Initialize(file_);
  // A refused interface leaves the file recorded until CloseDevice.
  return interface_ != nullptr ? S_OK : E_FAIL;
}

// The interface handle was made from the file, so it is freed first. Both pointers are reset, so
// IsDeviceOpen turns false and a second call does nothing.
int EneWinUsbCtrl::CloseDevice(int) {
  if (interface_ != nullptr) winusb::Free(interface_);
  if (file_ != nullptr) winusb::CloseDeviceFile(file_);
  interface_ = nullptr;
  file_ = nullptr;
  return 0;
}

// 0xC0 is the standard USB request type for a device-to-host vendor request to the device. 0x40 in
// WriteRegs is the host-to-device form.
bool EneWinUsbCtrl::ReadRegs(uint32_t address, uint8_t* buffer, int length) {
  return Transfer(0xC0, 0x81, address, buffer, length);
}

bool EneWinUsbCtrl::WriteRegs(uint32_t address, const uint8_t* buffer, int length) {
  // The data stage of a host-to-device transfer is only read.
  return Transfer(0x40, 0x80, address, const_cast<uint8_t*>(buffer), length);
}

// Example: 10000 bytes from 0x12340000 go as chunks of 4096, 4096 and 1808 bytes, at 0x12340000,
// 0x12341000 and 0x12342000. That gives wValue 0x1234 and wIndex 0x0000, 0x1000 and 0x2000. A
// failed chunk stops the loop, and earlier chunks stay moved.
bool EneWinUsbCtrl::Transfer(uint8_t bmRequestType, uint8_t bRequest, uint32_t address, uint8_t* buffer, int length) {
  if (length < 0) return false;
  int done = 0;
  while (done < length) {
    const int chunk = std::min(length - done, kMaxTransfer);
    const uint32_t chunkAddress = address + static_cast<uint32_t>(done);
    const winusb::SetupPacket setup{bmRequestType, bRequest, static_cast<uint16_t>(chunkAddress >> 16),
                                    static_cast<uint16_t>(chunkAddress & 0xFFFF), static_cast<uint16_t>(chunk)};
    uint32_t transferred = 0;
    if (!winusb::ControlTransfer(interface_, setup, buffer + done, transferred)) return false;
    done += chunk;
  }
  return true;
}

// Erasing the same position from both vectors keeps them parallel. An index outside the list is
// ignored.
void EneWinUsbCtrl::RemoveDevice(int index) {
  if (index < 0 || index >= DeviceCount()) return;
  deviceInfos_.erase(deviceInfos_.begin() + index);
  devicePaths_.erase(devicePaths_.begin() + index);
}
