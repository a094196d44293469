#include "firmware_updater.h"

#include <QDebug>

namespace {

// The exports as the tool calls them. Strings are UTF-16 in caller buffers.
using GetDeviceCountFn = int (*)();
using OpenDeviceFn = bool (*)(int vid, int pid);
using GetDeviceFwVerFn = bool (*)(char16_t *buffer);
using SetFirmwareFilePathFn = bool (*)(const char16_t *folder);
using StartBurningFn = bool (*)();
using GetBurningProgressFn = int (*)();

// No cache on purpose: the library is looked up afresh at every call.
template <typename Fn>
Fn lookUp(QLibrary &library, const char *name) {
  return reinterpret_cast<Fn>(library.resolve(name));
}

}  // namespace

FirmwareUpdater::FirmwareUpdater(QObject *parent) : QThread(parent) {}

FirmwareUpdater::~FirmwareUpdater() {
  // The library cannot interrupt an update: never leave a running worker.
  wait();
}

bool FirmwareUpdater::loadLibrary(const QString &fileName) {
  if (fileName.isEmpty()) return false;
  m_library.setFileName(fileName);
  return m_library.load();
}

int FirmwareUpdater::getDeviceCount() {
  auto fn = lookUp<GetDeviceCountFn>(m_library, "getDeviceCount");
  return fn ? fn() : 0;
}

bool FirmwareUpdater::openDevice(int vid, int pid) {
  auto fn = lookUp<OpenDeviceFn>(m_library, "openDevice");
  return fn ? fn(vid, pid) : false;
}

bool FirmwareUpdater::getDeviceFwVer(char16_t *buffer) {
  if (buffer == nullptr) return false;
  auto fn = lookUp<GetDeviceFwVerFn>(m_library, "getDeviceFwVer");
  return fn ? fn(buffer) : false;
}

void FirmwareUpdater::setFirmwareFilePath(const QString &path) {
  if (path.isEmpty()) return;
  auto fn = lookUp<SetFirmwareFilePathFn>(m_library, "setFirmwareFilePath");
  if (fn == nullptr) return;
  const QString folder = path;  // zero-terminated UTF-16, alive for the call
  fn(reinterpret_cast<const char16_t *>(folder.utf16()));
}

int FirmwareUpdater::getBurningProgress() {
  auto fn = lookUp<GetBurningProgressFn>(m_library, "getBurningProgress");
  return fn ? fn() : 0;
}

void FirmwareUpdater::run() {
  auto fn = lookUp<StartBurningFn>(m_library, "startBurning");
  const bool succeeded = fn ? fn() : false;
  emit updateFinished(succeeded);
  qDebug() << "burning is over\n";
}
