/*
 * Drives in-system programming of the ENE chip through the register access of EneWinUsbCtrl.
 * ScanNormalDevices keeps the normal-mode devices whose identification matches. EnterBLCode resets
 * a device into its bootloader, and ReScanBLDevice finds it again there. LoadFwFile must come
 * before the flash steps: FlashPageErase, FlashProgram and FlashVerify each check the loaded size,
 * then walk the image page by page through ForEachPage. Each page goes through whichever of two
 * register windows GetFreeRam reports ready, and a command block written to that window starts the
 * erase, program or read-back.
 */
#include "ene/usb_isp_ctrl.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <utility>

#include "platform/clock.h"
#include "text.h"

namespace {

constexpr uint32_t kResetEnable = 0x0201;
constexpr uint32_t kTargetId = 0x0605;
constexpr uint32_t kModeReg = 0x0606;
constexpr uint32_t kWindowData = 0xF000;
constexpr uint32_t kWindowCommand = 0xF0F1;
constexpr uint32_t kWindowStatus = 0xF0F9;
constexpr uint32_t kWindowStride = 0x100;
constexpr uint8_t kWindowReady = 0x02;
constexpr uint8_t kTargetChipId = 0x75;
constexpr uint64_t kReadyTimeoutMs = 2000;
constexpr int kBootloaderScans = 10;
constexpr uint8_t kCmdErase = 0x11;
constexpr uint8_t kCmdProgram = 0x20;
constexpr uint8_t kCmdReadBack = 0x30;

// Window 0 is based at 0 and window 1 at 0x100. For example, window 1's status register is 0xF1F9.
uint32_t WindowBase(int window) { return static_cast<uint32_t>(window) * kWindowStride; }

// The nine bytes a window's command register takes: the low 24 bits of the flash address, high
// byte first, then three zeros, the byte count, the command and a final zero. Example: address
// 0x012345, count 0x80 and the erase command give 01 23 45 00 00 00 80 11 00.
struct CommandBlock {
  uint8_t bytes[9];
  // clang-format off
  CommandBlock(uint32_t address, uint8_t count, uint8_t command)
      : bytes{static_cast<uint8_t>(address >> 16), static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address),
              0, 0, 0, count, command, 0} {}
  // clang-format on
};

}  // namespace

UsbISPCtrl::UsbISPCtrl() = default;
UsbISPCtrl::~UsbISPCtrl() = default;

bool UsbISPCtrl::WriteByte(uint32_t address, uint8_t value) { return WriteRegs(address, &value, 1); }

// Both bounds are inclusive. Each flash step checks this before starting its page walk and returns
// -2 when it fails.
bool UsbISPCtrl::ImageFits() const { return imageSize_ >= kImageBounds.min && imageSize_ <= kImageBounds.max; }

// A failed listing (-1) and an empty one both give 0. After RemoveDevice the next device slides
// into position i, so i advances only past a kept device. Example: with three devices where only
// the middle one fails, the third is tested as index 1 and the count ends at 2.
int UsbISPCtrl::ScanNormalDevices() {
  int count = EnumerateDevices(EneNormalInterfaceGuid);
  if (count <= 0) {
    deviceCount_ = 0;
    return 0;
  }
  for (int i = 0; i < count;) {
    const auto& id = DeviceInfo(i).bytes;
    if (id[0] == kTargetChipId && id[3] == 0x02) {
      ++i;
    } else {
      RemoveDevice(i);
      --count;
    }
  }
  deviceCount_ = count;
  return count;
}

// Pauses once for 512 ms, then lists the bootloader interface up to ten times back to back. It
// stops at the first listing that finds a device, and a failed listing (-1) counts as none.
int UsbISPCtrl::ReScanBLDevice() {
  platform::Sleep(512);
  int count = 0;
  for (int attempt = 0; attempt < kBootloaderScans && count <= 0; ++attempt) {
    count = EnumerateDevices(EneBootloaderInterfaceGuid);
  }
  if (count > 0) {
    deviceCount_ = count;
    return count;
  }
  std::cout << "ReScanBLDevice=>Retry Connect to BL FAIL \n";
  deviceCount_ = 0;
  return 0;
}

// The mode register is read first because the value written back to it keeps its current bits and
// sets 0xE1 on top.
int UsbISPCtrl::EnterBLCode() {
  uint8_t mode = 0;
  if (!ReadRegs(kModeReg, &mode, 1)) {
    std::cout << "EnterBLCode=>ReadRegs FAIL \n";
    return -1;
  }
  // A watchdog reset into the bootloader; every write is tried.
  const std::pair<uint32_t, uint8_t> writes[] = {
      {kResetEnable, 0x75}, {0x0600, 0x48}, {kModeReg, static_cast<uint8_t>(mode | 0xE1)},
      {kTargetId, 0x75},    {0x0604, 0x00}, {0x0603, 0x0C},
      {0x0602, 0x00},       {0x0601, 0x03}, {0x0600, 0x03}};
  bool ok = true;
  // `ok` sits right of &&, so a failed write never skips the later ones. `ok` ends false if any
  // write failed.
  for (const auto& [reg, value] : writes) ok = WriteByte(reg, value) && ok;
  if (!ok) {
    std::cout << "EnterBLCode=>WDTReset WriteRegs FAIL \n";
    return -1;
  }
  std::cout << "EnterBLCode=> Done \n";
  return 0;
}

int UsbISPCtrl::ExitBLCode() {
  // No reset write is made unless a window reports ready within the 2000 ms GetFreeRam allows.
  if (GetFreeRam() < 0) return -1;
  const std::pair<uint32_t, uint8_t> writes[] = {{kResetEnable, 0x00}, {kModeReg, 0x00}, {kTargetId, 0x01},
                                                 {0x0604, 0x01},       {0x0603, 0x0A},   {0x0601, 0x03},
                                                 {0x0600, 0x03}};
  bool ok = true;
  bool okAfterStep2 = true;
  bool okAfterStep4 = true;
  // The two flags record whether the first two and the first four writes all succeeded. They are
  // printed as digits followed by two fixed zeros. Example: only the third write fails, which
  // prints 1000.
  for (std::size_t step = 0; step < std::size(writes); ++step) {
    ok = WriteByte(writes[step].first, writes[step].second) && ok;
    if (step == 1) okAfterStep2 = ok;
    if (step == 3) okAfterStep4 = ok;
  }
  if (ok) return 0;
  std::cout << "ExitBLCode=>CMD Reset WriteRegs FAIL \n"
            << (okAfterStep2 ? 1 : 0) << (okAfterStep4 ? 1 : 0) << 0 << 0 << "\n";
  return -1;
}

// -1 for a failed read, -2 for a device that answers with another id.
int UsbISPCtrl::ConfirmTargetDevice() {
  uint8_t id = 0;
  if (!ReadRegs(kTargetId, &id, 1)) {
    std::cout << "ConfirmTargetDevice=>ReadRegs() FAIL \n";
    return -1;
  }
  if (id == kTargetChipId) return 0;
  std::cout << "ConfirmTargetDevice=>This device is Not Target Device\n";
  return -2;
}

// Reads both window status bytes until either shows the ready bit or 2000 ms of ticks pass. A
// failed read returns -1 at once. Window 0 wins when both are ready. Example: status0 0x00 and
// status1 0x02 give 1.
int UsbISPCtrl::GetFreeRam() {
  const uint64_t start = platform::TickCount();
  uint8_t status0 = 0;
  uint8_t status1 = 0;
  // Spins without pausing: the windows free up within microseconds.
  while (platform::TickCount() - start < kReadyTimeoutMs) {
    if (!ReadRegs(kWindowStatus, &status0, 1) || !ReadRegs(kWindowStatus + kWindowStride, &status1, 1)) {
      std::cout << "GetRdyBuffer=>ReadRegs() FAIL \n";
      return -1;
    }
    if (((status0 | status1) & kWindowReady) != 0) break;
  }
  if ((status0 & kWindowReady) != 0) return 0;
  if ((status1 & kWindowReady) != 0) return 1;
  std::cout << "GetFreeRam()Error buf0sts " << static_cast<char>(status0) << "buf1sts " << static_cast<char>(status1)
            << "\n";
  return -1;
}

// The three registers are cleared before the size check, so they are left at zero even when the
// image size then gives -2.
int UsbISPCtrl::FlashPageErase() {
  uint8_t mode = 0;
  if (!ReadRegs(kModeReg, &mode, 1)) {
    std::cout << "Chk EnterBLCode=>ReadRegs FAIL \n";
    return -1;
  }
  if ((mode & 0x07) != 0x07) {
    // Only a warning: the erase goes on.
    std::cout << "Chk EnterBLCode=>reg_0606(" << static_cast<char>(mode) << ") != 0x07 FAIL \n";
  }
  bool ok = true;
  for (const uint32_t reg : {0x0444u, 0x044Cu, 0x0454u}) ok = WriteByte(reg, 0x00) && ok;
  if (!ok) {
    std::cout << "FlashPageErase=>Clear W-P FAIL \n";
    return -1;
  }
  if (!ImageFits()) return -2;
  // Every erase command covers a whole page, the last one too.
  return ForEachPage([this](uint32_t base, uint32_t address, uint32_t) {
    const CommandBlock block(address, 0x80, kCmdErase);
    if (!WriteRegs(kWindowCommand + base, block.bytes, sizeof block.bytes)) {
      std::cout << "FlashPageErase=>WriteRegs FAIL \n";
      return -1;
    }
    return 0;
  });
}

// Image offsets equal flash addresses, since both start at kFirmwareStart. Each page writes the
// image bytes at `address` into the window's data area, then a program command carrying the page's
// byte count.
int UsbISPCtrl::FlashProgram() {
  if (!ImageFits()) return -2;
  return ForEachPage([this](uint32_t base, uint32_t address, uint32_t chunk) {
    const CommandBlock block(address, static_cast<uint8_t>(chunk), kCmdProgram);
    // No program command for data that did not reach the window.
    if (!WriteRegs(kWindowData + base, image_.data() + address, static_cast<int>(chunk)) ||
        !WriteRegs(kWindowCommand + base, block.bytes, sizeof block.bytes)) {
      std::cout << "FlashProgram=>WriteRegs FAIL \n";
      return -1;
    }
    return 0;
  });
}

// For each page, the read-back command is sent, then the window's ready bit is polled with 1 ms
// pauses for up to 2000 ms. A whole page is then read from the data area, and only its first
// `chunk` bytes are compared.
int UsbISPCtrl::FlashVerify() {
  if (!ImageFits()) return -2;
  return ForEachPage([this](uint32_t base, uint32_t address, uint32_t chunk) {
    const CommandBlock block(address, static_cast<uint8_t>(chunk), kCmdReadBack);
    if (!WriteRegs(kWindowCommand + base, block.bytes, sizeof block.bytes)) {
      std::cout << "FlashVerify=>WriteRegs FAIL \n";
      return -1;
    }
    // A read-back that never reports ready is compared all the same.
    const uint64_t start = platform::TickCount();
    uint8_t status = 0;
    do {
      if (!ReadRegs(kWindowStatus + base, &status, 1)) {
        std::cout << "FlashVerify=>ReadRegs FAIL \n";
        return -1;
      }
      if ((status & kWindowReady) != 0) break;
      platform::Sleep(1);
    } while (platform::TickCount() - start < kReadyTimeoutMs);
    uint8_t readBack[kPageSize] = {};
    if (!ReadRegs(kWindowData + base, readBack, static_cast<int>(kPageSize))) {
      std::cout << "FlashVerify=>ReadRegs FAIL \n";
      return -1;
    }
    const uint8_t* expected = image_.data() + address;
    if (std::memcmp(readBack, expected, chunk) == 0) return 0;
    // Only a page that differs is walked for its first difference.
    const auto first = static_cast<uint32_t>(std::mismatch(readBack, readBack + chunk, expected).first - readBack);
    std::cout << "FlashVerify=>Error @0x" << std::hex << address + first << " Read:0x" << int{readBack[first]}
              << " expert:0x" << int{expected[first]} << std::dec << "\n";
    return -1;
  });
}

// Walks from kFirmwareStart to imageSize_ in steps of kPageSize, and the last step may be shorter.
// A free window is taken before each page. The first nonzero result, from the window wait or from
// `page`, ends the walk. The count is signed, so an image no longer than kFirmwareStart gives no
// pages and returns 0.
int UsbISPCtrl::ForEachPage(const std::function<int(uint32_t, uint32_t, uint32_t)>& page) {
  int64_t remaining = static_cast<int64_t>(imageSize_) - kFirmwareStart;
  uint32_t address = kFirmwareStart;
  while (remaining > 0) {
    const int window = GetFreeRam();
    if (window < 0) return -1;
    const auto chunk = static_cast<uint32_t>(std::min<int64_t>(remaining, kPageSize));
    if (const int result = page(WindowBase(window), address, chunk); result != 0) return result;
    address += chunk;
    remaining -= chunk;
    PumpMessage();
  }
  return 0;
}

// The image and size are cleared first, so a failed load leaves imageSize_ at 0. The path goes to
// the platform reader as UTF-8.
HRESULT UsbISPCtrl::LoadFwFile(const std::u16string& path) {
  image_.clear();
  imageSize_ = 0;
  const std::string file = text::ToUtf8(path);
  platform::PackageFile read = platform::ReadPackageFile(file, kImageBounds);
  if (!read.ok()) {
    std::cout << "LoadFwFile=> " << file << " " << platform::DescribeProblem(read, kImageBounds) << "\n";
    return E_FAIL;
  }
  image_ = std::move(read.bytes);
  imageSize_ = static_cast<uint32_t>(read.size);
  return S_OK;
}

// Linux has no thread message queue to serve between pages.
void UsbISPCtrl::PumpMessage() {}
