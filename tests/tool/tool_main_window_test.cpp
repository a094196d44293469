// The main window: the package check, the device probe, the page choice by
// version, Refresh on the no-device page, the update run and its outcome.
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>
#include <algorithm>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "mainwindow.h"
#include "tool_setting.h"
#include "tool_test_support.h"

namespace {

QString simScenario(bool attached, const QString &deviceVersion = QStringLiteral("1.0.0.1")) {
  return QStringLiteral("[device]\nattached = %1\n[rtk]\ncustomer_version = %2\n")
      .arg(attached ? QStringLiteral("true") : QStringLiteral("false"), deviceVersion);
}

// What the window held when it was first exposed, that is, when its first
// frame was painted.
class FirstExpose : public QObject {
 public:
  // The filter is installed on the whole application so that it sees events sent to the window's
  // native handle. The object holds a reference to the window, so it must be destroyed before the
  // window is. The test declares it after the window, which gives that order.
  explicit FirstExpose(MainWindow &window) : m_window(window) { qApp->installEventFilter(this); }
  ~FirstExpose() override { qApp->removeEventFilter(this); }
  // These fields keep their defaults until the first Expose arrives. seen alone tells whether one
  // came.
  bool seen = false;
  QString pageName;
  bool pageVisible = false;
  bool buttonsPolished = false;
  bool iconShown = false;

 protected:
  // Only the first Expose of this window's handle is inspected. The filter always returns false,
  // so the event still reaches the window and is painted. When layoutContent holds no page, or
  // more than one, only seen is recorded. buttonsPolished needs at least one button, all of them
  // polished. iconShown needs labelStateIcon to carry a non-null pixmap.
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (seen || event->type() != QEvent::Expose || watched != m_window.windowHandle()) return false;
    seen = true;
    auto *layout = m_window.findChild<QVBoxLayout *>(QStringLiteral("layoutContent"));
    QWidget *page = layout->count() == 1 ? layout->itemAt(0)->widget() : nullptr;
    if (page == nullptr) return false;
    pageName = page->objectName();
    pageVisible = page->isVisible();
    const auto buttons = page->findChildren<QPushButton *>();
    buttonsPolished = !buttons.isEmpty() && std::all_of(buttons.begin(), buttons.end(), [](QPushButton *b) {
      return b->testAttribute(Qt::WA_WState_Polished);
    });
    auto *icon = page->findChild<QLabel *>(QStringLiteral("labelStateIcon"));
    iconShown = icon != nullptr && !icon->pixmap(Qt::ReturnByValue).isNull();
    return false;
  }

 private:
  MainWindow &m_window;
};

// Reads the configuration at `path` on a thread of its own and waits for it
// at most a few seconds, so that a read that blocks fails the test instead of
// hanging it. A FIFO that held the reader is then opened for writing, which
// lets the blocked open return.
std::optional<std::optional<ToolSetting>> readWithinBound(const QString &path) {
  // In the result, an empty outer optional means the read had not returned within 5 s. An empty
  // inner optional means readToolSetting gave no setting. The task is moved into the thread, and
  // only its future stays here.
  std::packaged_task<std::optional<ToolSetting>()> task([path] { return readToolSetting(path); });
  auto result = task.get_future();
  std::thread reader(std::move(task));
  const bool done = result.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  if (!done) {
    // A non-blocking open for writing succeeds on a FIFO that has a reader, and that lets the
    // reader's blocked open return. When nothing is reading, the open fails and the failure is
    // ignored.
    const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
  }
  // A joinable std::thread that is destroyed calls std::terminate, so the thread is joined on both
  // paths before returning.
  reader.join();
  if (!done) return std::nullopt;
  return result.get();
}

// A valid configuration padded with comment lines to exactly `size` bytes.
QByteArray paddedConfiguration(qint64 size) {
  // The valid part is 54 bytes. Each step appends min(remaining, 80) - 1 semicolons and a newline,
  // so the last step fills the gap exactly. Example: for size 100, the 46 missing bytes become 45
  // ';' plus '\n'. The resize only shortens when size is below 54, and the text is then no longer
  // a valid configuration.
  QByteArray text = "[KT900]\nFW_VERSION=1.0.0.5\nFW_FileName=kt900_main.bin\n";
  while (text.size() < size) text += QByteArray(qMin<qint64>(size - text.size(), 80) - 1, ';') + "\n";
  text.resize(static_cast<int>(size));
  return text;
}

// The button is searched on the whole window, not on the shown page, so the same pointer stays
// usable while pages are replaced.
QPushButton *closeAppButton(MainWindow &window) {
  return window.findChild<QPushButton *>(QStringLiteral("btnCloseApp"));
}

// The search covers only the page now shown, so a button of a replaced page is never clicked. A
// missing button aborts the run instead of giving back null.
QPushButton *shownButton(MainWindow &window, const char *objectName) {
  QWidget *page = shownPage(window);
  auto *button = page ? page->findChild<QPushButton *>(QLatin1String(objectName)) : nullptr;
  if (button == nullptr) qFatal("the shown page has no %s", objectName);
  return button;
}

}  // namespace

// The static helpers read MainWindow members directly: the downgrade flag, the updater thread and
// the progress poll timer.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void versionValue_data();
  void versionValue();
  void pageChoiceByVersion_data();
  void pageChoiceByVersion();
  void exactSpellingWinsOverAnotherCase();
  void firstFrameIsTheFinishedPage();
  void equalVersionsKeepTheDowngradeFlag();
  void deviceWithoutVersionTextIsOffered();
  void incompletePackageShowsNoDevicePage_data();
  void incompletePackageShowsNoDevicePage();
  void unusableConfigurationReadsAsMissing_data();
  void unusableConfigurationReadsAsMissing();
  void probeOpensTheKt900();
  void refreshWithoutDeviceShowsNoDevicePageAgain();
  void refreshFindsPluggedInDevice();
  void refreshRereadsThePackage();
  void noDevicePageTexts();
  void noDevicePageLinkAndQuit();
  void updateSucceedsFromThePoll();
  void updateSucceedsFromTheWorker();
  void updateFails();
  void updateWithoutStartBurningFails();
  void titleBarDragsTheWindow();

 private:
  static bool isDowngrade(const MainWindow &window) { return window.m_isDowngrade; }
  // The test waits for the updater thread to end, then pumps events. Whatever that thread's end
  // handed to the main thread is then handled before the test asserts.
  static void finishWorker(MainWindow &window) {
    window.m_updater.wait();
    pumpEvents();
  }
  static bool pollRunning(const MainWindow &window) { return window.m_progressTimer.isActive(); }
};

void MainWindowTest::versionValue_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<qint64>("value");
  QTest::newRow("four fields") << "1.2.3.4" << qint64(1020304);
  QTest::newRow("missing fields count 0") << "1.2" << qint64(1020000);
  QTest::newRow("empty") << "" << qint64(0);
  QTest::newRow("carry into the next field") << "1.0.100.0" << qint64(1010000);
  QTest::newRow("not decimal counts 0") << "1.x.3.0x4" << qint64(1000300);
  QTest::newRow("empty field") << "1..3.4" << qint64(1000304);
  QTest::newRow("fifth field ignored") << "1.2.3.4.5" << qint64(1020304);
  // 3000 × 1000000 is 3000000000, above the 2147483647 that a 32-bit int holds, so the value is a
  // qint64.
  QTest::newRow("large field, no overflow") << "3000.0.0.0" << qint64(3000000000);
}

void MainWindowTest::versionValue() {
  QFETCH(QString, text);
  QFETCH(qint64, value);
  QCOMPARE(MainWindow::versionValue(text), value);
}

void MainWindowTest::pageChoiceByVersion_data() {
  QTest::addColumn<QString>("package");  // null: no FW_VERSION key at all
  QTest::addColumn<QString>("device");
  QTest::addColumn<QString>("page");
  QTest::addColumn<bool>("downgrade");
  QTest::addColumn<QStringList>("names");  // the group and the two keys as the file spells them
  const QStringList usual = {QStringLiteral("KT900"), QStringLiteral("FW_VERSION"), QStringLiteral("FW_FileName")};
  const QString latest = QStringLiteral("WidgetLatestVersion");
  const QString upgrade = QStringLiteral("WidgetSuggestUpgrade");
  const QString downgrade = QStringLiteral("WidgetDowngrade");
  QTest::newRow("equal") << "1.2.3.4"
                         << "1.2.3.4" << latest << false << usual;
  QTest::newRow("package newer") << "1.2.3.5"
                                 << "1.2.3.4" << upgrade << false << usual;
  QTest::newRow("device newer") << "1.2.3.4"
                                << "1.2.4.0" << downgrade << true << usual;
  QTest::newRow("short package version") << "1.2"
                                         << "1.2.0.0" << latest << false << usual;
  QTest::newRow("empty package version") << ""
                                         << "0.0.0.1" << downgrade << true << usual;
  QTest::newRow("no package version") << QString() << "1.0.0.1" << downgrade << true << usual;
  // Both versions come to 1010000, so the pages count them as equal although the texts differ.
  QTest::newRow("field carries") << "1.1.0.0"
                                 << "1.0.100.0" << latest << false << usual;
  // As numbers, 10 is greater than 5, so the package is newer, which a text comparison would get
  // the other way.
  QTest::newRow("compared as numbers") << "1.0.0.10"
                                       << "1.0.0.5" << upgrade << false << usual;
  // Read without regard to letter case, as the library reads them.
  QTest::newRow("lower-case names") << "1.2.3.5"
                                    << "1.2.3.4" << upgrade << false
                                    << QStringList{"kt900", "fw_version", "fw_filename"};
  QTest::newRow("mixed-case names") << "1.2.3.4"
                                    << "1.2.4.0" << downgrade << true
                                    << QStringList{"Kt900", "Fw_Version", "FW_FILENAME"};
}

// Each row runs against the simulator with a device attached at the row's version. The folder's
// configuration is written again with the row's spelling of the group and keys.
void MainWindowTest::pageChoiceByVersion() {
  QFETCH(QString, package);
  QFETCH(QString, device);
  QFETCH(QString, page);
  QFETCH(bool, downgrade);
  QFETCH(QStringList, names);
  SimLibrary sim;
  sim.reset(simScenario(true, device));
  PackageFolder folder(package, simLibraryFolder());
  folder.writePackage(package, true, names);

  MainWindow window(nullptr, folder.path());
  QVERIFY(window.isDeviceFound());
  QCOMPARE(shownPageName(window), page);
  QCOMPARE(isDowngrade(window), downgrade);
  // The versions are shown as the library and the package give them.
  QCOMPARE(shownLabel(window, "labelCurrentVersion"), device);
  QCOMPARE(shownLabel(window, "labelLatestVersion"), package);
}

void MainWindowTest::exactSpellingWinsOverAnotherCase() {
  ScriptedLibrary fake;
  fake.setDeviceVersion(QStringLiteral("1.0.0.5"));
  PackageFolder folder(QStringLiteral("1.0.0.5"), scriptedLibraryFolder());
  // Another spelling of the group or a key, before or after, changes nothing.
  folder.writeConfiguration(
      "[kt900]\nFW_VERSION=1.0.0.9\n"
      "[KT900]\nfw_version=1.0.0.8\nFW_VERSION=1.0.0.1\nFW_FileName=kt900_main.bin\nFW_VERSION_NOTE=9\n"
      "[Kt900]\nFW_VERSION=1.0.0.7\n");
  MainWindow window(nullptr, folder.path());
  QCOMPARE(window.getIniFwVersion(), QStringLiteral("1.0.0.1"));
  QCOMPARE(shownPageName(window), QStringLiteral("WidgetDowngrade"));
}

void MainWindowTest::firstFrameIsTheFinishedPage() {
  ScriptedLibrary fake;
  fake.setDeviceVersion(QStringLiteral("1.0.0.1"));
  PackageFolder folder(QStringLiteral("1.0.0.5"), scriptedLibraryFolder());
  MainWindow window(nullptr, folder.path());
  // The filter is in place before show(), so the very first paint is the one inspected.
  FirstExpose first(window);
  window.show();
  pumpEvents();
  QVERIFY(first.seen);
  QCOMPARE(first.pageName, QStringLiteral("WidgetSuggestUpgrade"));
  QVERIFY(first.pageVisible);
  QVERIFY(first.buttonsPolished);
  QVERIFY(first.iconShown);
}

void MainWindowTest::equalVersionsKeepTheDowngradeFlag() {
  ScriptedLibrary fake;
  fake.setDeviceVersion(QStringLiteral("2.0.0.0"));
  PackageFolder folder(QStringLiteral("1.0.0.0"), scriptedLibraryFolder());
  MainWindow window(nullptr, folder.path());
  QCOMPARE(shownPageName(window), QStringLiteral("WidgetDowngrade"));
  QVERIFY(isDowngrade(window));

  // The package now matches the device at 2.0.0.0. After a new probe and page choice the latest
  // page shows, yet the flag set by the first choice stays true.
  folder.writePackage(QStringLiteral("2.0.0.0"));
  window.detectDevice();
  window.showVersionPage();
  QCOMPARE(shownPageName(window), QStringLiteral("WidgetLatestVersion"));
  QVERIFY(isDowngrade(window));
}

void MainWindowTest::deviceWithoutVersionTextIsOffered() {
  PackageFolder folder;
  folder.writePackage(QStringLiteral("1.0.0.1"));
  folder.linkLibrary(partialLibraryFolder());  // has no getDeviceFwVer
  MainWindow window(nullptr, folder.path());
  QVERIFY(window.isDeviceFound());
  QCOMPARE(shownPageName(window), QStringLiteral("WidgetSuggestUpgrade"));
  QCOMPARE(shownLabel(window, "labelCurrentVersion"), QString());
}

void MainWindowTest::incompletePackageShowsNoDevicePage_data() {
  QTest::addColumn<bool>("configuration");
  QTest::addColumn<bool>("library");
  QTest::addColumn<bool>("firmware");
  QTest::newRow("no configuration") << false << true << true;
  QTest::newRow("no library") << true << false << true;
  // With a device present: an update that must fail is not offered.
  QTest::newRow("no firmware file") << true << true << false;
}

void MainWindowTest::incompletePackageShowsNoDevicePage() {
  QFETCH(bool, configuration);
  QFETCH(bool, library);
  QFETCH(bool, firmware);
  ScriptedLibrary fake;  // a device is always there
  PackageFolder folder;
  // The second argument decides whether the firmware file is written into the package.
  folder.writePackage(QStringLiteral("1.0.0.2"), firmware);
  if (!configuration) folder.removeConfiguration();
  if (library) folder.linkLibrary(scriptedLibraryFolder());

  MainWindow window(nullptr, folder.path());
  // One page is made, the one shown: none is built only to be thrown away.
  QCOMPARE(window.findChildren<QWidget *>(QStringLiteral("WidgetNoDeviceDetected")).size(), 1);
  QCOMPARE(shownPageName(window), QStringLiteral("WidgetNoDeviceDetected"));
  // Refresh with nothing changed keeps it there.
  QTest::mouseClick(shownButton(window, "btnNoDeviceReDetect"), Qt::LeftButton);
  pumpEvents();
  QCOMPARE(shownPageName(window), QStringLiteral("WidgetNoDeviceDetected"));
  // The library stays unloaded without a configuration: nothing probed it.
  if (!configuration) QCOMPARE(fake.calls("getDeviceCount"), 0);
}

void MainWindowTest::unusableConfigurationReadsAsMissing_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("usable");
  QTest::newRow("FIFO without writer") << "fifo" << false;
  QTest::newRow("folder") << "folder" << false;
  QTest::newRow("link to /dev/zero") << "device" << false;
  QTest::newRow("one byte over 1 MiB") << "over" << false;
  QTest::newRow("exactly 1 MiB") << "bound" << true;
}

void MainWindowTest::unusableConfigurationReadsAsMissing() {
  QFETCH(QString, kind);
  QFETCH(bool, usable);
  ScriptedLibrary fake;
  fake.setDeviceVersion(QStringLiteral("1.0.0.1"));
  PackageFolder folder(QStringLiteral("1.0.0.5"), scriptedLibraryFolder());
  const QString ini = folder.path() + QStringLiteral("/FW/ToolSetting.ini");
  // The configuration is removed first, so that each kind below is created at the now-free path.
  folder.removeConfiguration();
  const QByteArray native = QFile::encodeName(ini);
  // A FIFO with no writer would hold a blocking open for reading forever; readWithinBound is there
  // to catch that.
  if (kind == QLatin1String("fifo")) QCOMPARE(mkfifo(native.constData(), 0600), 0);
  if (kind == QLatin1String("folder")) QVERIFY(QDir().mkdir(ini));
  if (kind == QLatin1String("device")) QVERIFY(QFile::link(QStringLiteral("/dev/zero"), ini));
  if (kind == QLatin1String("over")) folder.writeConfiguration(paddedConfiguration(kToolSettingMaxBytes + 1));
  if (kind == QLatin1String("bound")) folder.writeConfiguration(paddedConfiguration(kToolSettingMaxBytes));

  const auto setting = readWithinBound(ini);
  // An empty outer optional means the read was still blocked after the bound.
  QVERIFY2(setting.has_value(), "reading the configuration blocked");
  QCOMPARE(setting->has_value(), usable);
  if (usable) QCOMPARE((*setting)->fwVersion, QStringLiteral("1.0.0.5"));

  MainWindow window(nullptr, folder.path());
  QCOMPARE(shownPageName(window),
           usable ? QStringLiteral("WidgetSuggestUpgrade") : QStringLiteral("WidgetNoDeviceDetected"));
  // As for a missing file: the library is not even loaded, so nothing probes.
  QCOMPARE(fake.calls("getDeviceCount") > 0, usable);
}

void MainWindowTest::probeOpensTheKt900() {
  ScriptedLibrary fake;
  PackageFolder folder(QStringLiteral("1.0.0.1"), scriptedLibraryFolder());
  MainWindow window(nullptr, folder.path());
  int vid = 0;
  int pid = 0;
  // The control export is looked up by name and fills in the vendor and product ids that
  // openDevice last received.
  fake.fn<void (*)(int *, int *)>("fake_open_arguments")(&vid, &pid);
  QCOMPARE(vid, 0x3B6D);
  QCOMPARE(pid, 0x0A19);
  // Building the window alone probes the device: one count and one open, with no click needed.
  QCOMPARE(fake.calls("getDeviceCount"), 1);
  QCOMPARE(fake.calls("openDevice"), 1);
}

void MainWindowTest::refreshWithoutDeviceShowsNoDevicePageAgain() {
  SimLibrary sim;
  sim.reset(simScenario(false));
  PackageFolder folder(QStringLiteral("1.0.0.2"), simLibraryFolder());
  MainWindow window(nullptr, folder.path());
  window.show();
  QVERIFY(!window.isDeviceFound());
  // A QPointer turns null once its widget is deleted, which lets the check after Refresh tell a
  // new page from the old one.
  QPointer<QWidget> first = shownPage(window);
  QCOMPARE(first->objectName(), QStringLiteral("WidgetNoDeviceDetected"));

  QTest::mouseClick(shownButton(window, "btnNoDeviceReDetect"), Qt::LeftButton);
  pumpEvents();
  QVERIFY(first.isNull());  // replaced by a new page, the old one deleted
  QCOMPARE(shownPageName(window), QStringLiteral("WidgetNoDeviceDetected"));
}

void MainWindowTest::refreshFindsPluggedInDevice() {
  SimLibrary sim;
  sim.reset(simScenario(false));
  PackageFolder folder(QStringLiteral("1.0.0.2"), simLibraryFolder());
  MainWindow window(nullptr, folder.path());
  window.show();
  QCOMPARE(shownPageName(window), QStringLiteral("WidgetNoDeviceDetected"));

  sim.reset(simScenario(true, QStringLiteral("1.0.0.1")));  // plugged in
  QTest::mouseClick(shownButton(window, "btnNoDeviceReDetect"), Qt::LeftButton);
  pumpEvents();
  QVERIFY(window.isDeviceFound());
  QCOMPARE(shownPageName(window), QStringLiteral("WidgetSuggestUpgrade"));
  QCOMPARE(shownLabel(window, "labelCurrentVersion"), QStringLiteral("1.0.0.1"));
}

void MainWindowTest::refreshRereadsThePackage() {
  ScriptedLibrary fake;
  fake.setDeviceVersion(QStringLiteral("1.0.0.1"));
  PackageFolder folder;
  folder.linkLibrary(scriptedLibraryFolder());
  MainWindow window(nullptr, folder.path());
  window.show();
  QCOMPARE(shownPageName(window), QStringLiteral("WidgetNoDeviceDetected"));

  folder.writePackage(QStringLiteral("1.0.0.1"));
  QTest::mouseClick(shownButton(window, "btnNoDeviceReDetect"), Qt::LeftButton);
  pumpEvents();
  QCOMPARE(shownPageName(window), QStringLiteral("WidgetLatestVersion"));

  // A package that disappears again must not leave the old version page up.
  folder.removeConfiguration();
  window.detectDevice();
  window.showVersionPage();
  QCOMPARE(shownPageName(window), QStringLiteral("WidgetNoDeviceDetected"));
}

void MainWindowTest::noDevicePageTexts() {
  QTemporaryDir empty;
  QTranslator english;
  const bool translated = english.load(QStringLiteral(":/languages/kt731n2_us.qm"));
  // The translator is installed only when the resource loaded, so the untranslated path checks the
  // keys themselves and then skips.
  if (translated) QCoreApplication::installTranslator(&english);
  MainWindow window(nullptr, empty.path());
  QWidget *page = shownPage(window);
  QCOMPARE(page->objectName(), QStringLiteral("WidgetNoDeviceDetected"));
  QCOMPARE(page->windowTitle(), QStringLiteral("Form"));
  auto label = [&](const char *name) { return page->findChild<QLabel *>(QLatin1String(name))->text(); };
  auto button = [&](const char *name) { return page->findChild<QPushButton *>(QLatin1String(name))->text(); };
  if (!translated) {
    // Without a translation every text shows its key.
    QCOMPARE(label("labelStateMessage"), QStringLiteral("LAB_NON_DECT_TITLE"));
    QCOMPARE(label("labelDescribe_1"), QStringLiteral("LAB_NON_DECT_DES"));
    QCOMPARE(label("labelDescribe_2"), QStringLiteral("LAB_NON_DECT_DES_2"));
    QCOMPARE(button("btnNoDeviceReDetect"), QStringLiteral("LAB_NON_DECT_REDECT"));
    QSKIP("the English translation is not built into this program");
  }
  // The local translator has to be removed from the application before it is destroyed at the end
  // of the slot. The texts compared afterwards are the ones the page received when it was built.
  QCoreApplication::removeTranslator(&english);
  QCOMPARE(label("labelStateMessage"), QStringLiteral("No device detected"));
  QCOMPARE(label("labelDescribe_2"),
           QStringLiteral("1.Close all the programs that are using this device (e.g.Lensworks,  Streamory, OBS )"));
  QCOMPARE(label("labelDescribe_1"), QStringLiteral("2.Make sure KT900 is properly connected, and refresh again."));
  QCOMPARE(button("btnStillHavingProblems"), QStringLiteral("Still have problems"));
  QCOMPARE(button("btnNoDeviceLeave"), QStringLiteral("Quit"));
  QCOMPARE(button("btnNoDeviceReDetect"), QStringLiteral("Refresh"));
  QCOMPARE(label("labelTipIcon"), QString());  // picture only
}

void MainWindowTest::noDevicePageLinkAndQuit() {
  UrlRecorder recorder;
  // While registered, the recorder's open slot receives every https URL passed to
  // QDesktopServices, so no browser starts. It is unregistered right after the click, well before
  // the recorder goes away.
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
  QTemporaryDir empty;
  MainWindow window(nullptr, empty.path());
  window.show();
  QTest::mouseClick(shownButton(window, "btnStillHavingProblems"), Qt::LeftButton);
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  QCOMPARE(recorder.opened, QList<QUrl>{QUrl(QStringLiteral("https://www.quorvane.com/support/faq/kt900"))});
  QCOMPARE(shownPageName(window), QStringLiteral("WidgetNoDeviceDetected"));  // unchanged

  QTest::mouseClick(shownButton(window, "btnNoDeviceLeave"), Qt::LeftButton);
  // Quit leaves the window no longer visible.
  QVERIFY(!window.isVisible());
}

void MainWindowTest::updateSucceedsFromThePoll() {
  ScriptedLibrary fake;
  fake.setDeviceVersion(QStringLiteral("1.0.0.1"));
  PackageFolder folder(QStringLiteral("1.0.0.2"), scriptedLibraryFolder());
  MainWindow window(nullptr, folder.path());
  window.show();
  QPushButton *closeButton = closeAppButton(window);

  // The progress is set before the update starts, so the first poll already reads 42.
  fake.setProgress(42);
  window.UpdateFirmware();
  // The firmware path given to the library is the package folder with a trailing '/'.
  QCOMPARE(fake.firmwarePath(), folder.path() + QLatin1Char('/'));
  QVERIFY(closeButton->isHidden());
  // The worker now sits in startBurning, which is held until finishBurning is called. Pages change
  // here only through the progress poll.
  pumpEvents();
  QCOMPARE(shownPageName(window), QStringLiteral("WidgetUpgrading"));
  QCOMPARE(shownLabel(window, "labelPercentage"), QStringLiteral("42%"));
  // While startBurning runs, the window cannot be closed by any means.
  QVERIFY(!window.close());
  QVERIFY(window.isVisible());

  // The poll reads 100 and shows the success page, and the timer stops, all while startBurning has
  // still not returned.
  fake.setProgress(100);
  pumpEvents();
  QPointer<QWidget> success = shownPage(window);
  QCOMPARE(success->objectName(), QStringLiteral("WidgetUpgardeSuccess"));
  QVERIFY(!pollRunning(window));  // nothing left to poll for

  fake.finishBurning(true);
  finishWorker(window);
  // The late finish reaches no replaced page: the same success page stays.
  QCOMPARE(shownPage(window), success.data());
  QVERIFY(!closeButton->isHidden());
  QVERIFY(window.close());
}

void MainWindowTest::updateSucceedsFromTheWorker() {
  ScriptedLibrary fake;
  fake.setDeviceVersion(QStringLiteral("1.0.0.3"));
  PackageFolder folder(QStringLiteral("1.0.0.2"), scriptedLibraryFolder());
  MainWindow window(nullptr, folder.path());
  QVERIFY(isDowngrade(window));
  window.show();

  // Progress never reaches 100 here, so success can only come from the worker's true result.
  fake.setProgress(99);
  window.UpdateFirmware();
  pumpEvents();
  QCOMPARE(shownLabel(window, "labelPercentage"), QStringLiteral("99%"));

  fake.finishBurning(true);
  finishWorker(window);
  QCOMPARE(shownPageName(window), QStringLiteral("WidgetUpgardeSuccess"));
  QVERIFY(!pollRunning(window));
  // Another round of events adds no getBurningProgress call, which confirms the poll ended with
  // the worker's result.
  const int polls = fake.calls("getBurningProgress");
  pumpEvents();
  QCOMPARE(fake.calls("getBurningProgress"), polls);
}

void MainWindowTest::updateFails() {
  ScriptedLibrary fake;
  PackageFolder folder(QStringLiteral("1.0.0.2"), scriptedLibraryFolder());
  MainWindow window(nullptr, folder.path());
  window.show();
  QPushButton *closeButton = closeAppButton(window);

  fake.setProgress(30);
  window.UpdateFirmware();
  pumpEvents();
  QVERIFY(closeButton->isHidden());
  // A false result from startBurning gives the fail page and shows the close button again.
  fake.finishBurning(false);
  finishWorker(window);
  QCOMPARE(shownPageName(window), QStringLiteral("WidgetUpgradeFail"));
  QVERIFY(!closeButton->isHidden());
  QVERIFY(!pollRunning(window));
  QVERIFY(window.close());
}

void MainWindowTest::updateWithoutStartBurningFails() {
  // The partial build has no startBurning, so the worker ends with false at once; nothing has to
  // be released first.
  PackageFolder folder(QStringLiteral("1.0.0.2"), partialLibraryFolder());
  MainWindow window(nullptr, folder.path());
  window.UpdateFirmware();
  finishWorker(window);
  QCOMPARE(shownPageName(window), QStringLiteral("WidgetUpgradeFail"));
}

void MainWindowTest::titleBarDragsTheWindow() {
  QTemporaryDir empty;
  MainWindow window(nullptr, empty.path());
  // The window is placed before it is shown, so the drag starts from the known position (100,
  // 100).
  window.move(100, 100);
  window.show();
  auto *title = window.findChild<QLabel *>(QStringLiteral("labelTitle"));
  auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
    // Each event carries the local point and its screen position, and goes straight to the title
    // label without any real mouse.
    QMouseEvent event(type, pos, title->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(title, &event);
  };
  send(QEvent::MouseButtonPress, QPoint(30, 10), Qt::LeftButton);
  // The move reaches the window in its own coordinates: the label sits at (2, 2).
  send(QEvent::MouseMove, QPoint(70, 25), Qt::LeftButton);
  // Traced: 72 and 27 are the move point (70, 25) shifted by the label's (2, 2) offset, and 30, 10
  // are the press point. That gives 100 + 42 = 142 and 100 + 17 = 117.
  QCOMPARE(window.pos(), QPoint(100 + 72 - 30, 100 + 27 - 10));
  send(QEvent::MouseButtonRelease, QPoint(70, 25), Qt::NoButton);
  const QPoint dropped = window.pos();
  // After the release, a move with no button pressed must leave the window where it was dropped.
  send(QEvent::MouseMove, QPoint(200, 20), Qt::NoButton);
  QCOMPARE(window.pos(), dropped);
}

QTEST_MAIN(MainWindowTest)
#include "tool_main_window_test.moc"
