// The tool's binding to libqvxfwupdater, and the worker thread that runs the
// one blocking call (startBurning). Every export is looked up by name at the
// moment it is called; an export that is missing counts as a failed call.
#ifndef KT731N2_FIRMWARE_UPDATER_H
#define KT731N2_FIRMWARE_UPDATER_H

#include <QLibrary>
#include <QString>
#include <QThread>

class FirmwareUpdater : public QThread {
  Q_OBJECT

 public:
  explicit FirmwareUpdater(QObject *parent = nullptr);
  ~FirmwareUpdater() override;

  // Sets the library's file name and loads it; an empty name returns false
  // and keeps the earlier name.
  bool loadLibrary(const QString &fileName);

  int getDeviceCount();
  bool openDevice(int vid, int pid);
  // buffer: 260 UTF-16 units owned by the caller; null returns false.
  bool getDeviceFwVer(char16_t *buffer);
  void setFirmwareFilePath(const QString &path);
  int getBurningProgress();

 signals:
  void updateFinished(bool ErrCheck);

 protected:
  void run() override;

 private:
  QLibrary m_library;
};

#endif  // KT731N2_FIRMWARE_UPDATER_H
