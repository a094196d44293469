// The MCU update through its ISP loader over the loader's own HID interface.
#include <cstdio>
#include <string>
#include <utility>

#include "control.h"
#include "device_state.h"
#include "isp/image_file.h"
#include "isp/isp_error.h"
#include "isp/isp_proc.h"
#include "logging.h"
#include "platform/clock.h"
#include "platform/debug_channel.h"
#include "text.h"

namespace {

constexpr int kOpenAttempts = 35;
constexpr uint32_t kOpenPauseMs = 200;
constexpr uint32_t kStepPauseMs = 200;
constexpr uint32_t kSettlePauseMs = 2500;
constexpr uint32_t kConnectTimeoutMs = 40;
constexpr int32_t kInterfaceDirectHid = 1;
constexpr uint32_t kConfigWord0Updating = 0xFFFFFF7F;
constexpr uint32_t kConfigWordDefault = 0xFFFFFFFF;
constexpr uint32_t kProgressSpan = 93;

// Writes the first two configuration words and hands words 2 and 3 back as the
// MCU reported them; the words read back replace the processor's.
void WriteConfig(CISPProc& proc, uint32_t word0, uint32_t word1) {
  const uint32_t words[4] = {word0, word1, proc.m_configWords[2], proc.m_configWords[3]};
  proc.m_ISPLdDev.SetConfig(words, proc.m_configWords.data());
}

}  // namespace

// An INFO record with its copy on the debugger channel.
#define MCU_INFO(text)                                         \
  do {                                                         \
    const std::string mcuInfoText = (text);                    \
    LOG(INFO) << mcuInfoText;                                  \
    platform::OutputDebugText(("qvx " + mcuInfoText).c_str()); \
  } while (0)

bool DoMcuUpdate() {
  EnsureLogManager();
  const std::u16string path = PackageFilePath(gMcuFileName);
  // Read once, before the MCU is touched: what is programmed is what was checked.
  ImageFileRecord image;
  std::string problem;
  if (!LoadImageFile(path, image, kIspImageBounds, &problem)) {
    LOG(ERROR) << "MCU image " << text::ToUtf8(path) << " " << problem;
    return false;
  }
  try {
    // Released on every path: the worker stops and the port closes.
    CISPProc proc;
    ISPLdCMD2& dev = proc.m_ISPLdDev;
    proc.SelectInterface(kInterfaceDirectHid, u"Scan Port");
    SetProgress(gMcuProgress, 1);

    bool opened = false;
    for (int attempt = 0; attempt < kOpenAttempts && !opened; ++attempt) {
      MCU_INFO("ISPLdDev->Open_Port retry..");
      opened = dev.Open_Port();
      platform::Sleep(kOpenPauseMs);
    }
    if (!opened) {
      LOG(ERROR) << "ISPLdDev->Open_Port failed";
      return false;
    }
    MCU_INFO("ISPLdDev->Open_Port done");
    SetProgress(gMcuProgress, 2);
    platform::Sleep(kStepPauseMs);

    if (!dev.CMD_Connect(kConnectTimeoutMs)) {
      LOG(ERROR) << "ISPLdDev->CMD_Connect failed";
      return false;
    }
    MCU_INFO("ISPLdDev->CMD_Connect done");
    SetProgress(gMcuProgress, 3);
    platform::Sleep(kStepPauseMs);

    if (!dev.Check_USB_Link()) {
      LOG(ERROR) << "ISPLdDev->Check_USB_Link failed";
      return false;
    }
    MCU_INFO("ISPLdDev->Check_USB_Link done");
    SetProgress(gMcuProgress, 4);

    // The answers of these steps do not decide the update.
    dev.Reopen_Port(false);
    dev.SyncPacketNumber();
    dev.GetFwVersion();
    dev.GetDeviceId();
    // Without the words just read there is nothing sound to write back, and
    // programming without bit 7 of word 0 cleared could, if interrupted, leave
    // an MCU that reaches neither its application nor its loader. Nothing is
    // erased yet: the MCU stays in its loader, where the next update finds it.
    if (!dev.GetConfig(proc.m_configWords.data())) {
      LOG(ERROR) << "ISPLdDev->GetConfig failed";
      return false;
    }
    WriteConfig(proc, kConfigWord0Updating, kConfigWordDefault);

    platform::Sleep(kStepPauseMs);
    LoadBinFile(path, image.size);
    proc.m_images[0] = std::move(image);
    const ImageFileRecord& loaded = proc.m_images[0];
    platform::Sleep(kSettlePauseMs);

    proc.m_startAddressBase = 0;
    proc.m_startAddressOffset = 0;
    const uint32_t start = proc.m_startAddressBase + proc.m_startAddressOffset;
    const uint32_t total = loaded.size;
    const uint8_t* data = VectorData(loaded.bytes);
    MCU_INFO("Internal FW update ready");
    SetProgress(gMcuProgress, 5);

    uint32_t sent = 0;
    while (sent < total) {
      int32_t n = 0;
      const bool acknowledged = dev.UpdateAPROM(start, total, start + sent, data + sent, &n);
      if (dev.writeError()) {
        LOG(ERROR) << "Accidentally interrupted on " << GetProgress(gMcuProgress) << " %";
        return false;
      }
      // Running a half-written application is worse than staying in the loader.
      if (!acknowledged) {
        LOG(ERROR) << "ISPLdDev->UpdateAPROM not acknowledged on " << GetProgress(gMcuProgress) << " %";
        return false;
      }
      sent += static_cast<uint32_t>(n);
      SetProgress(gMcuProgress, static_cast<int32_t>(5 + static_cast<uint64_t>(sent) * kProgressSpan / total));
    }

    MCU_INFO("Burn completely and ready to switch to Tessa4K!");
    platform::Sleep(kSettlePauseMs);
    WriteConfig(proc, kConfigWordDefault, kConfigWordDefault);
    if (!dev.RunAPROM()) {
      LOG(ERROR) << "m_ISPLdDev.RunAPROM failed";
      return false;
    }
    dev.Close_Port();
    MCU_INFO("Switch to Tessa4K completely!");
    closeDeviceRun();
    platform::Sleep(kSettlePauseMs);
    MCU_INFO("External FW update ready");
    return true;
  } catch (const WideTextError& e) {
    LOG(ERROR) << e.what();
    return false;
  }
}

void LoadBinFile(const std::u16string& path, uint64_t size) {
  QVX_ENTRY();
  if (path.empty()) return;
  if (size >= 10485760) {
    std::printf("size: %.1fM Bytes\n", static_cast<double>(static_cast<float>(size / 1024.0 / 1024.0)));
  } else if (size >= 10240) {
    std::printf("size: %.1fK Bytes\n", static_cast<double>(static_cast<float>(size / 1024.0)));
  } else {
    std::printf("size: %d Bytes\n", static_cast<int>(size));
  }
  std::fflush(stdout);
}
