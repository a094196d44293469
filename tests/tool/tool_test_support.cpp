/*
 * Builds throwaway package folders for the tool tests: a temporary directory with an FW subfolder,
 * ToolSetting.ini, an optional firmware file and a symbolic link to a chosen test library.
 * `TestLibrary` loads a library with `QLibrary` and calls its exports by name, aborting the run
 * when an export is missing. The helpers at the end drain pending events, then look under the main
 * window's "widgetContent" for the one page left visible. `PackageFolder`'s default constructor
 * has to create FW before any of the writers run.
 */
#include "tool_test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>

#include "mainwindow.h"

PackageFolder::PackageFolder() {
  // Any setup failure calls `qFatal`, which aborts the whole test run instead of letting later
  // tests work on a broken folder.
  if (!m_dir.isValid() || !QDir(m_dir.path()).mkpath(QStringLiteral("FW"))) qFatal("no package folder");
}

PackageFolder::PackageFolder(const QString &fwVersion, const QString &libraryFolder) : PackageFolder() {
  writePackage(fwVersion);
  linkLibrary(libraryFolder);
}

void PackageFolder::writeConfiguration(const QByteArray &text) {
  QFile ini(path() + QStringLiteral("/FW/ToolSetting.ini"));
  // A short write counts as a failure, just like a failed open.
  if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate) || ini.write(text) != text.size())
    qFatal("cannot write ToolSetting.ini");
}

void PackageFolder::writePackage(const QString &fwVersion, bool withFirmware, const QStringList &names) {
  // `names` must hold at least three entries: the group, the version key and the file-name key.
  QByteArray text = "[" + names.at(0).toUtf8() + "]\n";
  // A null version leaves the key out, whereas an empty but non-null one writes the key with
  // nothing after "=".
  if (!fwVersion.isNull()) text += names.at(1).toUtf8() + "=" + fwVersion.toUtf8() + "\n";
  text += names.at(2).toUtf8() + "=kt900_main.bin\n";
  writeConfiguration(text);
  const QString firmware = path() + QStringLiteral("/FW/kt900_main.bin");
  // Any earlier firmware file is removed first, so rewriting with `withFirmware` false leaves no
  // stale file behind.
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
  // `QFile::link` fails when the link name already exists, so the old link is removed first.
  QFile::remove(link);
  if (!QFile::link(libraryFolder + QStringLiteral("/libqvxfwupdater.so"), link)) qFatal("cannot link the library");
}

// The name is given without a suffix; `QLibrary` adds the platform's shared-library suffix when it
// looks for the file.
TestLibrary::TestLibrary(const QString &folder) : m_library(folder + QStringLiteral("/libqvxfwupdater")) {
  if (!m_library.load()) qFatal("cannot load %s", qPrintable(m_library.errorString()));
}

// The library's scripted state is reset on construction, so each fixture starts from that reset
// state.
ScriptedLibrary::ScriptedLibrary() : TestLibrary(scriptedLibraryFolder()) { reset(); }

void ScriptedLibrary::setDeviceVersion(const QString &version) {
  // `utf16()` is null-terminated and stays valid while `version` lives, which covers the call.
  fn<void (*)(const char16_t *)>("fake_set_device_version")(reinterpret_cast<const char16_t *>(version.utf16()));
}

QString ScriptedLibrary::firmwarePath() {
  // The buffer is zeroed, so anything the call leaves unwritten reads as the end of the string;
  // `fromUtf16` reads up to the first zero.
  char16_t buffer[260] = {};
  fn<void (*)(char16_t *, int)>("fake_firmware_path")(buffer, 260);
  return QString::fromUtf16(buffer);
}

SimLibrary::SimLibrary() : TestLibrary(simLibraryFolder()) {}

void SimLibrary::reset(const QString &scenario) {
  // The temporary UTF-8 byte array lives until the end of the full expression, which covers the
  // call.
  fn<int (*)(const char *)>("kt900_sim_reset")(scenario.toUtf8().constData());
}

QString simLibraryFolder() { return QStringLiteral(KT900_SIM_LIB_DIR); }
QString scriptedLibraryFolder() { return QStringLiteral(SCRIPTED_LIB_DIR); }
QString partialLibraryFolder() { return QStringLiteral(PARTIAL_LIB_DIR); }

// Three rounds let events posted by handlers of earlier events run too. Deferred deletions are
// sent explicitly because `processEvents` called outside an event loop does not carry them out.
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
  // Only direct children count as pages; a page is shown when it is not hidden. A second visible
  // page makes the result null, which the name helper reports as "<no single page>".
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
