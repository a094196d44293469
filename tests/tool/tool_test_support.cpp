#include "tool_test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>

#include "mainwindow.h"

PackageFolder::PackageFolder() {
  if (!m_dir.isValid() || !QDir(m_dir.path()).mkpath(QStringLiteral("FW"))) qFatal("no package folder");
}

PackageFolder::PackageFolder(const QString &fwVersion, const QString &libraryFolder) : PackageFolder() {
  writePackage(fwVersion);
  linkLibrary(libraryFolder);
}

void PackageFolder::writePackage(const QString &fwVersion, bool withFirmware) {
  QFile ini(path() + QStringLiteral("/FW/ToolSetting.ini"));
  if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write ToolSetting.ini");
  ini.write("[KT900]\n");
  if (!fwVersion.isNull()) ini.write("FW_VERSION=" + fwVersion.toUtf8() + "\n");
  ini.write("FW_FileName=kt900_main.bin\n");
  ini.close();
  const QString firmware = path() + QStringLiteral("/FW/kt900_main.bin");
  QFile::remove(firmware);
  if (withFirmware) {
    QFile file(firmware);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the firmware file");
    file.write("KT900-VERSION=test");
  }
}

void PackageFolder::removeConfiguration() { QFile::remove(path() + QStringLiteral("/FW/ToolSetting.ini")); }

void PackageFolder::linkLibrary(const QString &libraryFolder) {
  const QString link = path() + QStringLiteral("/libqvxfwupdater.so");
  QFile::remove(link);
  if (!QFile::link(libraryFolder + QStringLiteral("/libqvxfwupdater.so"), link)) qFatal("cannot link the library");
}

TestLibrary::TestLibrary(const QString &folder) : m_library(folder + QStringLiteral("/libqvxfwupdater")) {
  if (!m_library.load()) qFatal("cannot load %s", qPrintable(m_library.errorString()));
}

ScriptedLibrary::ScriptedLibrary() : TestLibrary(scriptedLibraryFolder()) { reset(); }

void ScriptedLibrary::setDeviceVersion(const QString &version) {
  fn<void (*)(const char16_t *)>("fake_set_device_version")(reinterpret_cast<const char16_t *>(version.utf16()));
}

QString ScriptedLibrary::firmwarePath() {
  char16_t buffer[260] = {};
  fn<void (*)(char16_t *, int)>("fake_firmware_path")(buffer, 260);
  return QString::fromUtf16(buffer);
}

SimLibrary::SimLibrary() : TestLibrary(simLibraryFolder()) {}

void SimLibrary::reset(const QString &scenario) {
  fn<int (*)(const char *)>("kt900_sim_reset")(scenario.toUtf8().constData());
}

QString simLibraryFolder() { return QStringLiteral(KT900_SIM_LIB_DIR); }
QString scriptedLibraryFolder() { return QStringLiteral(SCRIPTED_LIB_DIR); }
QString partialLibraryFolder() { return QStringLiteral(PARTIAL_LIB_DIR); }

void pumpEvents() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

QWidget *shownPage(MainWindow &window) {
  pumpEvents();  // a page added to a visible window is shown from the event loop
  auto *content = window.findChild<QWidget *>(QStringLiteral("widgetContent"));
  QWidget *shown = nullptr;
  for (QWidget *page : content->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
    if (page->isHidden()) continue;
    if (shown != nullptr) return nullptr;
    shown = page;
  }
  return shown;
}

QString shownPageName(MainWindow &window) {
  QWidget *page = shownPage(window);
  return page ? page->objectName() : QStringLiteral("<no single page>");
}

QString shownLabel(MainWindow &window, const char *objectName) {
  QWidget *page = shownPage(window);
  auto *label = page ? page->findChild<QLabel *>(QLatin1String(objectName)) : nullptr;
  return label ? label->text() : QString();
}
