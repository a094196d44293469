// The ENE chip's bootloader programmer: switches the chip into its
// bootloader through the reset registers, finds it again under the
// bootloader's interface, then erases, programs and verifies the flash from
// 0x1800 on through two RAM windows and a 9-byte command block.
//
// Operations return 0 on success, -1 when a transfer failed or a wait ran out,
// -2 when no image reaching past 0x1800 is held or the chip is not the
// target. Their traces go to standard output.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ene/ene_win_usb_ctrl.h"
#include "platform/hresult.h"
#include "platform/package_file.h"

inline constexpr const char* EneNormalInterfaceGuid = "{6987B675-8CBC-4BD3-A557-C627CEA223DC}";
inline constexpr const char* EneBootloaderInterfaceGuid = "{8B0F5A33-31D5-4532-B75B-79D41C7C3283}";

class UsbISPCtrl : public EneWinUsbCtrl {
 public:
  // Flash below this address (the chip's own boot area) is never touched.
  static constexpr uint32_t kFirmwareStart = 0x1800;
  static constexpr uint32_t kPageSize = 128;
  // The command block carries a 24-bit flash address: a larger image would
  // wrap onto the boot area.
  static constexpr uint32_t kMaxImageSize = 0x1000000;

  UsbISPCtrl();
  ~UsbISPCtrl() override;

  // Count of KT900 ENE chips running their firmware (others are dropped).
  int ScanNormalDevices();
  // Count of chips in their bootloader, after up to 10 listings; 0 if none.
  int ReScanBLDevice();

  int EnterBLCode();
  int ExitBLCode();
  int ConfirmTargetDevice();
  int FlashPageErase();
  int FlashProgram();
  int FlashVerify();
  // The ready RAM window: 0, 1, or -1 when neither gets ready within 2 s.
  int GetFreeRam();

  // At least one byte past the boot area: an image that ends there would have
  // the first firmware page erased and nothing written in its place.
  static constexpr platform::FileSizeBounds kImageBounds{kFirmwareStart + 1, kMaxImageSize};

  // Reads the whole image file. E_FAIL when it is not a regular file of
  // kImageBounds bytes or cannot be read whole; the image held before is
  // dropped either way.
  HRESULT LoadFwFile(const std::u16string& path);
  void PumpMessage();

  int deviceCount() const { return deviceCount_; }
  uint32_t imageSize() const { return imageSize_; }
  // The loaded image is within kImageBounds.
  bool ImageFits() const;

 private:
  bool WriteByte(uint32_t address, uint8_t value);
  // Runs `page(window base, flash address, chunk)` over the image from the
  // firmware start in pages of up to 128 bytes, each on a ready window.
  int ForEachPage(const std::function<int(uint32_t, uint32_t, uint32_t)>& page);

  int32_t deviceCount_ = 0;
  uint32_t imageSize_ = 0;
  std::vector<uint8_t> image_;
};
