// The firmware package's configuration: FW/ToolSetting.ini below the folder
// the caller names, group KT900.
#include <algorithm>
#include <cstdio>

#include "control.h"
#include "device_state.h"
#include "platform/package_file.h"
#include "platform/profile.h"
#include "text.h"

namespace {

constexpr std::u16string_view kGroup = u"KT900";
constexpr std::size_t kTextBytes = 256;  // the 8-bit form of a version in the log
// A package's configuration is a few hundred bytes; anything past this is not one.

// One text key into a buffer of kVersionUnits units; returns the units stored.
uint32_t ReadKey(std::u16string_view key, char16_t* buffer, const platform::ProfileFile& profile) {
  return platform::ReadProfileString(kGroup, key, u"", buffer, kVersionUnits, profile);
}

void Echo(const char* label, uint32_t length, const char16_t* value) {
  std::printf("[DLL] %s=> length:%d;Read Data:\"%s\"\n", label, static_cast<int>(length), text::ToUtf8(value).c_str());
}

}  // namespace

bool setFirmwareFilePathRun(const char16_t* folder) {
  QVX_ENTRY();
  gFirmwareFolder = folder;
  if (gFirmwareFolder.empty()) return true;  // the values of the last read stay

  const std::string path = text::ToUtf8(PackageFilePath(u"ToolSetting.ini"));
  std::printf("The fileExists working directory is : %s\n", path.c_str());

  char16_t fwFileName[kVersionUnits] = {};
  char16_t eneFileName[kVersionUnits] = {};
  char16_t mcuFileName[kVersionUnits] = {};
  char16_t rescueFileName[kVersionUnits] = {};
  for (char16_t* version : {gIniFwVersion, gIniEneVersion, gIniMcuVersion, gIniRescueVersion})
    std::fill_n(version, kVersionUnits, u'\0');

  // Read once for all keys. A file that is there but cannot serve (a folder, a
  // FIFO, a device, too large, unreadable) reads as a missing one.
  const platform::PackageFile file = platform::ReadPackageFile(path, platform::kToolSettingBounds);
  if (!file.ok() && file.error != platform::PackageFileError::kMissing) {
    LOG(WARNING) << "Package configuration " << path << " "
                 << platform::DescribeProblem(file, platform::kToolSettingBounds) << ", read as missing";
  }
  const platform::ProfileFile profile = file.ok() ? platform::ProfileFile::Parse(file.bytes) : platform::ProfileFile{};
  const uint32_t fwVersionLength = ReadKey(u"FW_VERSION", gIniFwVersion, profile);
  ReadKey(u"FW_FileName", fwFileName, profile);
  const uint32_t eneVersionLength = ReadKey(u"ENE_VERSION", gIniEneVersion, profile);
  const uint32_t eneFileNameLength = ReadKey(u"ENE_FileName", eneFileName, profile);
  const uint32_t mcuVersionLength = ReadKey(u"MCU_VERSION", gIniMcuVersion, profile);
  const uint32_t mcuFileNameLength = ReadKey(u"MCU_FileName", mcuFileName, profile);
  const uint32_t rescueVersionLength = ReadKey(u"RESCUE_VERSION", gIniRescueVersion, profile);
  const uint32_t rescueFileNameLength = ReadKey(u"RESCUE_FileName", rescueFileName, profile);

  Echo("FW_VERSION", fwVersionLength, gIniFwVersion);
  Echo("ENE_VERSION", eneVersionLength, gIniEneVersion);
  Echo("ENEFileName", eneFileNameLength, eneFileName);
  Echo("MCU_VERSION", mcuVersionLength, gIniMcuVersion);
  Echo("MCUFileName", mcuFileNameLength, mcuFileName);
  Echo("RESCUE_VERSION", rescueVersionLength, gIniRescueVersion);
  Echo("RESCUEFileName", rescueFileNameLength, rescueFileName);

  gEdidIndex = platform::ReadProfileInt(kGroup, u"EDID_INDEX", -1, profile);

  LOG(INFO) << "UpdateFwVer-> " << text::CutUtf8(text::ToUtf8(gIniFwVersion), kTextBytes - 1);

  gFwFileName = fwFileName;
  gEneFileName = eneFileName;
  gMcuFileName = mcuFileName;
  gRescueFileName = rescueFileName;
  return true;
}
