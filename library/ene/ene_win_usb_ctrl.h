// Register access to the ENE chip through WinUSB vendor control transfers.
//
// EnumerateDevices lists the interfaces of one device interface GUID and keeps
// every device that answers the read of its identification block; a kept
// device is then opened by index, and ReadRegs/WriteRegs reach its 32-bit
// register address space (wValue = address bits 31..16, wIndex = bits 15..0).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hresult.h"
#include "platform/winusb.h"

// The identification block at 0xB500..0xB504: chip id (0x75 on the KT900's
// ENE chip), then the four version fields (the third is 0x02 on the KT900).
struct EneDeviceInfo {
  std::array<uint8_t, 5> bytes{};
};

class EneWinUsbCtrl {
 public:
  static constexpr uint32_t kIdentificationAddress = 0xB500;
  static constexpr int kMaxTransfer = 4096;

  EneWinUsbCtrl();
  // Releases the lists, and the current device should a caller have left it open.
  virtual ~EneWinUsbCtrl();
  EneWinUsbCtrl(const EneWinUsbCtrl&) = delete;
  EneWinUsbCtrl& operator=(const EneWinUsbCtrl&) = delete;

  // The number of devices kept, or -1 (lists unchanged) when the interfaces
  // of the GUID cannot be listed. Leaves no device open.
  int EnumerateDevices(std::string_view interfaceGuid);
  // S_OK, E_INVALIDARG (index outside the kept list) or E_FAIL. A device
  // still open is closed first.
  HRESULT OpenDeviceByIndex(int index);
  // Releases the current device; the index is not used. Returns 0.
  int CloseDevice(int index);

  // Read/write `length` bytes from `address` on, in transfers of at most
  // 4096 bytes; each later transfer targets its own advanced address. true
  // when every byte was moved (a zero length moves nothing).
  bool ReadRegs(uint32_t address, uint8_t* buffer, int length);
  bool WriteRegs(uint32_t address, const uint8_t* buffer, int length);

  int DeviceCount() const { return static_cast<int>(devicePaths_.size()); }
  const EneDeviceInfo& DeviceInfo(int index) const { return deviceInfos_.at(static_cast<std::size_t>(index)); }
  const std::u16string& DevicePath(int index) const { return devicePaths_.at(static_cast<std::size_t>(index)); }
  bool IsDeviceOpen() const { return file_ != nullptr || interface_ != nullptr; }

 protected:
  // Drops the kept device at `index` from both lists.
  void RemoveDevice(int index);

 private:
  bool Transfer(uint8_t bmRequestType, uint8_t bRequest, uint32_t address, uint8_t* buffer, int length);

  std::vector<EneDeviceInfo> deviceInfos_;
  std::vector<std::u16string> devicePaths_;  // parallel to deviceInfos_
  platform::winusb::DeviceFile* file_ = nullptr;
  platform::winusb::InterfaceHandle* interface_ = nullptr;
};
