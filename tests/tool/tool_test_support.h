// Shared fixtures of the tool tests: package folders, the stand-in and
// simulator libraries, and a look at the page the main window shows.
#ifndef KT731N2_TOOL_TEST_SUPPORT_H
#define KT731N2_TOOL_TEST_SUPPORT_H

#include <QLibrary>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

class MainWindow;
class QWidget;

// Receives the addresses the tool asks the desktop to open.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl &url) { opened.append(url); }
};

// A folder laid out like the tool's own: FW/ToolSetting.ini, the firmware
// file and libqvxfwupdater.so (a link to one of the test libraries).
class PackageFolder {
 public:
  PackageFolder();
  // A complete package for `fwVersion` with a link to the library in `libraryFolder`.
  PackageFolder(const QString &fwVersion, const QString &libraryFolder);
  QString path() const { return m_dir.path(); }
  // Writes FW/ToolSetting.ini with [KT900] FW_VERSION (left out when null)
  // and FW_FileName, and creates that firmware file when `withFirmware`.
  // `names` spells the group and the two keys in the file.
  void writePackage(const QString &fwVersion, bool withFirmware = true,
                    const QStringList &names = {QStringLiteral("KT900"), QStringLiteral("FW_VERSION"),
                                                QStringLiteral("FW_FileName")});
  // Writes FW/ToolSetting.ini as given.
  void writeConfiguration(const QByteArray &text);
  void removeConfiguration();
  // Puts a link to <libraryFolder>/libqvxfwupdater.so into the folder.
  void linkLibrary(const QString &libraryFolder);

 private:
  QTemporaryDir m_dir;
};

// The control functions of a loaded test library, resolved by name.
class TestLibrary {
 public:
  explicit TestLibrary(const QString &folder);
  template <typename Fn>
  Fn fn(const char *name) {
    auto f = reinterpret_cast<Fn>(m_library.resolve(name));
    if (f == nullptr) qFatal("test library lacks %s", name);
    return f;
  }

 private:
  QLibrary m_library;
};

// The scripted stand-in library (every export, scripted by the test).
class ScriptedLibrary : public TestLibrary {
 public:
  ScriptedLibrary();
  void reset() { fn<void (*)()>("fake_reset")(); }
  int calls(const char *exportName) { return fn<int (*)(const char *)>("fake_calls")(exportName); }
  void setDeviceVersion(const QString &version);
  void setProgress(int percent) { fn<void (*)(int)>("fake_set_progress")(percent); }
  void finishBurning(bool result) { fn<void (*)(bool)>("fake_finish_burning")(result); }
  QString firmwarePath();
};

// The simulator build of the library; reset() replaces the simulated device.
class SimLibrary : public TestLibrary {
 public:
  SimLibrary();
  void reset(const QString &scenario);
};

QString simLibraryFolder();
QString scriptedLibraryFolder();
QString partialLibraryFolder();

// Runs pending events, zero timers and deferred deletions.
void pumpEvents();
// The one page the window shows once pending events ran (null if none or several).
QWidget *shownPage(MainWindow &window);
QString shownPageName(MainWindow &window);
// Text of a label of the shown page ("" when it has no such label).
QString shownLabel(MainWindow &window, const char *objectName);

#endif  // KT731N2_TOOL_TEST_SUPPORT_H
