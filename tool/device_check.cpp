/*
 * Checks the tool's package and probes the device, either on a helper thread at start or on the
 * calling thread. checkPackageAndDevice reads ToolSetting.ini, loads the library into the given
 * FirmwareUpdater, looks for the firmware file, then counts and opens the device through that same
 * binding. StartCheck owns that FirmwareUpdater, starts the check on a helper thread when made
 * (unless KT900_WITHOUT_START_CHECK is defined), and hands binding and result over together in
 * take.
 */
#include "device_check.h"

#include <QDebug>
#include <QFileInfo>
#include <optional>

#include "tool_setting.h"

namespace {

constexpr int kDeviceVendorId = 0x3B6D;
constexpr int kDeviceProductId = 0x0A19;

// True only when the library reports at least one device and then opens the one with the ids
// above; a missing export counts as 0 devices, so with no library loaded the result is false.
bool probeDevice(FirmwareUpdater &updater) {
  const int count = updater.getDeviceCount();
  qDebug() << "qvx openDevice in, chk=" << count << "\n";
  if (count <= 0) {
    qDebug() << "qvx camInitID(0x3B6D, 0x0A19)=0";
    return false;
  }
  if (updater.openDevice(kDeviceVendorId, kDeviceProductId)) {
    qDebug() << "qvx Device(0x3B6D, 0x0A19) is found, init function pointer.\r\n";
    return true;
  }
  qDebug() << "qvx Device(0x3B6D, 0x0A19) is NOT found.\r\n";
  return false;
}

}  // namespace

DeviceCheck checkPackageAndDevice(const QString &applicationFolder, FirmwareUpdater &updater) {
  DeviceCheck check;
  const std::optional<ToolSetting> setting = readToolSetting(applicationFolder + QStringLiteral("/FW/ToolSetting.ini"));
  if (!setting) {
    qDebug() << "\nCheck ToolSetting INI File ERROR!";
  } else {
    qDebug() << "Check ToolSetting INI File PASS";
    check.settingRead = true;
    check.iniFwVersion = setting->fwVersion;
    qDebug() << "IniFW_VERSION:" << check.iniFwVersion << "FW_BinName->" << setting->fwFileName;
    check.binPath = applicationFolder + QLatin1Char('/');
    qDebug() << "m_binPath->" << check.binPath;
    const QString firmwarePath = applicationFolder + QStringLiteral("/FW/") + setting->fwFileName;

    const bool libraryLoaded = updater.loadLibrary(FirmwareUpdater::libraryFileIn(applicationFolder));
    qDebug() << (libraryLoaded ? "DLL load is OK!" : "[ERROR] DLL load fail!");
    const bool firmwareFound = QFileInfo(firmwarePath).isFile();
    qDebug() << (firmwareFound ? "Firmware File is OK!" : "[ERROR] Firmware File is fail!");
    check.packageReady = libraryLoaded && firmwareFound;
  }
  // The device is probed even without a package, through whatever library
  // is loaded (none at first: then nothing is found).
  check.deviceFound = probeDevice(updater);
  return check;
}

StartCheck::StartCheck(const QString &applicationFolder)
    : m_applicationFolder(applicationFolder),
      // The binding is made here, on the GUI thread, where the window keeps it.
      m_updater(std::make_unique<FirmwareUpdater>()) {
#ifndef KT900_WITHOUT_START_CHECK
  // The lambda holds a copy of the folder and the raw updater pointer. m_found is declared after
  // m_updater, so it is destroyed first and the helper is joined before the updater goes.
  m_found.emplace(
      [folder = m_applicationFolder, updater = m_updater.get()] { return checkPackageAndDevice(folder, *updater); });
#endif
}

StartCheck::~StartCheck() = default;  // joins the helper thread

StartCheck::Result StartCheck::take() {
  // When no helper thread could be made, or the check was compiled out, the check runs here on the
  // calling thread. take joins the helper before m_updater is moved out.
  DeviceCheck found =
      m_found && m_found->started() ? m_found->take() : checkPackageAndDevice(m_applicationFolder, *m_updater);
  return {std::move(m_updater), std::move(found)};
}
