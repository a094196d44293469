// The package check and the device probe that decide the main window's page:
// ToolSetting.ini read, the library loaded, the firmware file found, then the
// device counted and opened through the library.
#ifndef KT731N2_DEVICE_CHECK_H
#define KT731N2_DEVICE_CHECK_H

#include <QString>
#include <memory>
#include <optional>

#include "firmware_updater.h"
#include "helper_thread.h"

struct DeviceCheck {
  // ToolSetting.ini was read; the two texts below come from it.
  bool settingRead = false;
  QString iniFwVersion;  // its FW_VERSION
  QString binPath;       // the tool's folder with a closing '/'
  // Configuration, library and firmware file all found: without them no
  // update can succeed.
  bool packageReady = false;
  bool deviceFound = false;
};

// Runs the check for the package in `applicationFolder`, loading the library
// into `updater`, and writes the tool's debug lines as it goes.
DeviceCheck checkPackageAndDevice(const QString &applicationFolder, FirmwareUpdater &updater);

// The check of the window's start, run on a helper thread from the moment it
// is made, so that it is done by the time the GUI thread has built the
// window's form. The tool makes it as soon as it holds the single-instance
// lock. It owns the library binding it loads the library into until the
// window takes it over.
class StartCheck {
 public:
  explicit StartCheck(const QString &applicationFolder);
  ~StartCheck();  // waits for the check
  StartCheck(const StartCheck &) = delete;
  StartCheck &operator=(const StartCheck &) = delete;

  const QString &applicationFolder() const { return m_applicationFolder; }

  struct Result {
    std::unique_ptr<FirmwareUpdater> updater;
    DeviceCheck found;
  };
  // GUI thread, once: waits for the check and hands over the binding.
  Result take();

 private:
  const QString m_applicationFolder;
  std::unique_ptr<FirmwareUpdater> m_updater;
  std::optional<HelperResult<DeviceCheck>> m_found;
};

#endif  // KT731N2_DEVICE_CHECK_H
