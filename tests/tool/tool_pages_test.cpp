// The pages after the device check: their texts and where they look them up,
// the versions they show, their buttons, the progress page's figures and its
// hand-over to the success page, and the failure page's links.
#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>

#include "mainwindow.h"
#include "page_factory.h"
#include "pages/widget_upgrading.h"
#include "tool_test_support.h"

namespace {

// Answers every lookup with "<context>/<source>": a test sees which context
// and key each text came from.
class EchoTranslator : public QTranslator {
 public:
  // Ignores the disambiguation and plural count and joins context and key, so with this installed
  // a page's exit button reads, for example, "WidgetSuggestUpgrade/LAB_EXIT", which shows both
  // where and under which key the page looked the text up.
  QString translate(const char *context, const char *source, const char * = nullptr, int = -1) const override {
    return QLatin1String(context) + QLatin1Char('/') + QLatin1String(source);
  }
  // A QTranslator with nothing loaded reports itself empty; answering false makes the application
  // treat this one like a loaded language file.
  bool isEmpty() const override { return false; }
};

// One text of one context, as a language file would give it.
class OneTextTranslator : public QTranslator {
 public:
  OneTextTranslator(const char *context, const char *source, QString text)
      : m_context(context), m_source(source), m_text(std::move(text)) {}
  QString translate(const char *context, const char *source, const char * = nullptr, int = -1) const override {
    // Any other context or key gets a null string, so Qt falls back to the source text for it, as
    // it does for a key missing from a real language file.
    return m_context == context && m_source == source ? m_text : QString();
  }
  // Same reason as in EchoTranslator: without it the translator counts as empty.
  bool isEmpty() const override { return false; }

 private:
  // Kept as byte arrays so that the comparison with the incoming const char pointers compares
  // characters, not pointers.
  QByteArray m_context;
  QByteArray m_source;
  QString m_text;
};

// Installs a translator for the life of a test.
class InstalledTranslator {
 public:
  // Only a reference is held, so the translator must outlive this object; the tests declare the
  // translator first so it is destroyed after removal. The tests install it before building a page
  // so the page's texts go through it from the start.
  explicit InstalledTranslator(QTranslator &translator) : m_translator(translator) {
    QCoreApplication::installTranslator(&m_translator);
  }
  ~InstalledTranslator() { QCoreApplication::removeTranslator(&m_translator); }

 private:
  QTranslator &m_translator;
};

const QString kCurrent = QStringLiteral("1.0.0.5");
const QString kUpdate = QStringLiteral("1.0.0.10");

// Builds the page of class `pageClass` as the main window would.
QWidget *makePage(MainWindow &window, const QString &pageClass) {
  // Keys are the pages' object names (textsComeFromTheClassContext checks that each built page
  // carries its key as objectName). The lambdas capture the window by reference and only the
  // chosen one runs, so a single call builds a single page.
  const std::map<QString, std::function<QWidget *()>> makers = {
      {"WidgetSuggestUpgrade", [&] { return page_factory::suggestUpgradePage(&window, kCurrent, kUpdate); }},
      {"WidgetLatestVersion", [&] { return page_factory::latestVersionPage(&window, kCurrent, kUpdate); }},
      {"WidgetDowngrade", [&] { return page_factory::downgradePage(&window, kCurrent, kUpdate); }},
      {"WidgetUpgradeConfirm", [&] { return page_factory::upgradeConfirmPage(&window); }},
      {"WidgetUpgrading", [&] { return page_factory::upgradingPage(&window, false); }},
      {"WidgetUpgradeFail", [&] { return page_factory::upgradeFailPage(&window); }},
      {"WidgetUpgardeSuccess", [&] { return page_factory::upgradeSuccessPage(&window); }},
  };
  // at() throws std::out_of_range for a class name not in the map, which ends the test with an
  // exception rather than a failed comparison.
  return makers.at(pageClass)();
}

// Puts `page` into the window's content area in place of the shown page, as
// the window's own page switch does.
template <typename Page>
Page *showInWindow(MainWindow &window, Page *page) {
  // Calls the window's removeWidget slot through the meta-object by name; it takes the shown page
  // out before the new one goes into the layout named layoutContent, so only one page is in the
  // content area.
  QMetaObject::invokeMethod(&window, "removeWidget");
  window.findChild<QVBoxLayout *>(QStringLiteral("layoutContent"))->addWidget(page);
  return page;
}

// findChild searches all descendants; labels are tried before buttons, so if a label and a button
// shared a name the label's text would win.
QString textOf(QWidget *page, const QString &objectName) {
  if (auto *label = page->findChild<QLabel *>(objectName)) return label->text();
  if (auto *button = page->findChild<QPushButton *>(objectName)) return button->text();
  // qFatal aborts the whole test program, not just the current row, so a renamed widget shows up
  // as a crash with this message.
  qFatal("%s has no label or button %s", qPrintable(page->objectName()), qPrintable(objectName));
}

void click(QWidget *page, const char *buttonName) {
  // The name is taken as Latin-1, which holds for the plain object names used here.
  auto *button = page->findChild<QPushButton *>(QLatin1String(buttonName));
  if (button == nullptr) qFatal("%s has no button %s", qPrintable(page->objectName()), buttonName);
  QTest::mouseClick(button, Qt::LeftButton);
}

// Lets a blocked startBurning of the stand-in return when a test ends early,
// so that the window (destroyed after this) does not wait for it for ever.
class EndBurningOnExit {
 public:
  // Declared after the window in each test, so it is destroyed first and releases the worker
  // before the window's destructor runs.
  explicit EndBurningOnExit(ScriptedLibrary &fake) : m_fake(fake) {}
  ~EndBurningOnExit() { m_fake.finishBurning(false); }

 private:
  ScriptedLibrary &m_fake;
};

// Counts the progress page's hand-overs by the debug line it writes then.
int gHandOvers = 0;
// Set once in initTestCase; every message is passed on to it, so test output is unchanged by the
// counting.
QtMessageHandler gPreviousHandler = nullptr;
void countHandOvers(QtMsgType type, const QMessageLogContext &context, const QString &message) {
  // Matches the exact text of the debug line, spelling included; any change to that line in the
  // page makes gHandOvers stay 0.
  if (message == QLatin1String("[WidgetUpgrading] Update Firmware Sucess")) ++gHandOvers;
  gPreviousHandler(type, context, message);
}

}  // namespace

class PagesTest : public QObject {
  Q_OBJECT

 private slots:
  // Installed once for the whole test case rather than per row; init only resets the count, so
  // each row starts from zero hand-overs.
  void initTestCase() { gPreviousHandler = qInstallMessageHandler(countHandOvers); }
  void cleanupTestCase() { qInstallMessageHandler(gPreviousHandler); }
  void init() { gHandOvers = 0; }

  void textsComeFromTheClassContext_data();
  void textsComeFromTheClassContext();
  void englishSentenceRowsOfTheFailurePage();
  void versionPagesShowTheVersionsAsGiven_data();
  void versionPagesShowTheVersionsAsGiven();
  void quitAndOkCloseTheTool_data();
  void quitAndOkCloseTheTool();
  void forwardButtonsWithoutDeviceShowTheNoDevicePage_data();
  void forwardButtonsWithoutDeviceShowTheNoDevicePage();
  void continueUsesTheLastProbe();
  void progressPageKnowsADowngrade_data();
  void progressPageKnowsADowngrade();
  void progressFigures_data();
  void progressFigures();
  void handOverToTheSuccessPageOnce_data();
  void handOverToTheSuccessPageOnce();
  void handedOverPageIgnoresFurtherValues();
  void successPageShowsThePackageVersion_data();
  void successPageShowsThePackageVersion();
  void failurePageLinks();
};

void PagesTest::textsComeFromTheClassContext_data() {
  QTest::addColumn<QString>("pageClass");
  QTest::addColumn<QString>("widget");
  // For a row whose widget column is empty, the key is compared against the page's window title
  // instead of a widget's text.
  QTest::addColumn<QString>("key");  // "" when the widget shows no text
  // Each entry pairs a page class with its widgets and the key each widget's text should come
  // from; an empty key means the widget's text must be empty even under the echo translator. "0%"
  // for labelPercentage means the initial percentage is itself looked up, giving
  // "WidgetUpgrading/0%".
  const QList<std::pair<const char *, QList<std::pair<const char *, const char *>>>> pages = {
      {"WidgetSuggestUpgrade",
       {{"labelStateMessage", "LAB_UPDATE_TITLE"},
        {"labelCVerText", "LAB_VERSION_CURRENT"},
        {"labelLVerText", "LAB_VERSION_UPDATE"},
        {"labelDesc", "LAB_UPDATE_NOTE"},
        {"btnSuggestLeave", "LAB_EXIT"},
        {"btnSuggestContiue", "LAB_CONTINUE"},
        {"labelStateIcon", ""},
        {"quorvaneLogo", ""}}},
      {"WidgetLatestVersion",
       {{"labeStateMessage", "LAB_SAME_TITLE"},
        {"labelCVerText", "LAB_VERSION_CURRENT"},
        {"labelLVerText", "LAB_VERSION_UPDATE"},
        {"btnLatestVerLeave", "LAB_EXIT"}}},
      {"WidgetDowngrade",
       {{"labelStateMessage", "LAB_DOWN_TITLE"},
        {"labelCVerText", "LAB_VERSION_CURRENT"},
        {"labelLVerText", "LAB_VERSION_UPDATE"},
        {"labelUpgradeDescribe", "LAB_UPDATE_NOTE"},
        {"btnDowngradeLeave", "LAB_EXIT"},
        {"btnDowngradeContinue", "LAB_CONTINUE"}}},
      {"WidgetUpgradeConfirm",
       {{"labelStateMessage", "LAB_CONFIRMATION_TITLE"},
        {"labelDescribe_1", "LAB_CONFIRMATION_DES01"},
        {"labelDescribe_2", "LAB_CONFIRMATION_DES02"},
        {"labelDescribe_3", "LAB_CONFIRMATION_DES03"},
        {"btnUpgradConfirmLeave", "LAB_EXIT"},
        {"btnUpgradConfirmStartUpgrade", "LAB_START_UPDATE"},
        {"labelTipIcon", ""}}},
      {"WidgetUpgrading",
       {{"labelStateMessage", "LAB_BURNIN_TITLE"},
        {"labelPercentage", "0%"},
        {"labelPercentage_2", "LAB_MINUTES_REMAINING"},
        {"labelDescribe", ""}}},
      {"WidgetUpgradeFail",
       {{"labelStateMessage", "LAB_FAIL_TITLE"},
        {"labelDescribe", "LAB_FAIL_DES01"},
        {"labelDescribe_3", "LAB_FAIL_DES02_1"},
        {"btnFAQ", "LAB_FAIL_DES02_2"},
        {"labelDescribe_4", "LAB_FAIL_DES02_3"},
        {"labelDescribe_5", "LAB_FAIL_DES03_1"},
        {"btnCustomerService", "LAB_FAIL_DES03_2"},
        {"labelDescribe_6", "LAB_FAIL_DES03_3"},
        {"btnUpgradeFailConfirm", "LAB_OK"}}},
      {"WidgetUpgardeSuccess",
       {{"labelDescribe", "LAB_SUCCESS_DES_01"},
        {"labelCVerText_2", "LAB_VERSION_CURRENT"},
        {"btnUpgradeSuccessLeave", "LAB_OK"},
        {"labelStateMessage", ""},
        {"labelTipIcon", ""}}},
  };
  for (const auto &[pageClass, widgets] : pages) {
    // One extra row per page checks the window title: empty widget and key "Form", so the expected
    // title is for example "WidgetDowngrade/Form".
    QTest::addRow("%s window title", pageClass) << pageClass << ""
                                                << "Form";
    for (const auto &[widget, key] : widgets) {
      // Row names join class and widget, such as "WidgetUpgradeFail btnFAQ", so a failure names
      // the widget directly.
      QTest::addRow("%s %s", pageClass, widget) << pageClass << widget << key;
    }
  }
}

void PagesTest::textsComeFromTheClassContext() {
  QFETCH(QString, pageClass);
  QFETCH(QString, widget);
  QFETCH(QString, key);
  // An empty folder gives the window no package and no library, so building it starts nothing and
  // only the page under test matters.
  QTemporaryDir empty;
  MainWindow window(nullptr, empty.path());
  EchoTranslator echo;
  // Installed before makePage; a translator installed after construction would not change texts
  // already set.
  InstalledTranslator installed(echo);
  QWidget *page = makePage(window, pageClass);
  QCOMPARE(page->objectName(), pageClass);
  // Example: pageClass "WidgetUpgradeFail" with key "LAB_OK" expects "WidgetUpgradeFail/LAB_OK";
  // an empty key expects a null string, which QCOMPARE treats as equal to an empty text.
  const QString expected = key.isEmpty() ? QString() : pageClass + QLatin1Char('/') + key;
  QCOMPARE(widget.isEmpty() ? page->windowTitle() : textOf(page, widget), expected);
  // The page is never put into the window's layout here, so it is deleted explicitly before the
  // window goes out of scope.
  delete page;
}

void PagesTest::englishSentenceRowsOfTheFailurePage() {
  QTranslator english;
  // Loaded from the program's resources; when the file is not there the test is skipped instead of
  // failing.
  if (!english.load(QStringLiteral(":/languages/kt731n2_us.qm"))) {
    QSKIP("the English translation is not built into this program");
  }
  InstalledTranslator installed(english);
  QTemporaryDir empty;
  MainWindow window(nullptr, empty.path());
  // The page is shown in the window and events are pumped so the layout has given the rows their
  // sizes before they are measured.
  QWidget *page = showInWindow(window, makePage(window, QStringLiteral("WidgetUpgradeFail")));
  window.show();
  pumpEvents();
  // Each row reads as one sentence: the spaces come from the texts.
  const auto sentence = [&](const char *a, const char *link, const char *b) {
    return textOf(page, a) + textOf(page, link) + textOf(page, b);
  };
  QCOMPARE(sentence("labelDescribe_3", "btnFAQ", "labelDescribe_4"),
           QStringLiteral("1. Refer to our FAQ for troubleshooting steps"));
  QCOMPARE(sentence("labelDescribe_5", "btnCustomerService", "labelDescribe_6"),
           QStringLiteral("2. Ask our technical support for assistance"));
  QCOMPARE(textOf(page, "labelStateMessage"), QStringLiteral("Update Failed"));
  // The rows keep their fixed size; nothing wraps.
  for (const char *row : {"widget_1", "widget_2"}) {
    // 591 by 18 is the size each row must keep with the English texts; a row growing in height
    // would mean a text wrapped.
    QCOMPARE(page->findChild<QWidget *>(QLatin1String(row))->size(), QSize(591, 18));
  }
  // The label's object name is given as the failure message, so a wrapping label is named in the
  // report.
  for (QLabel *label : page->findChildren<QLabel *>()) QVERIFY2(!label->wordWrap(), qPrintable(label->objectName()));
}

void PagesTest::versionPagesShowTheVersionsAsGiven_data() {
  QTest::addColumn<QString>("pageClass");
  QTest::addColumn<QString>("current");
  QTest::addColumn<QString>("update");
  QTest::addColumn<QString>("notesBox");  // "" for a page without one
  QTest::addColumn<QString>("notesCaption");
  QTest::newRow("upgrade offer, not normalised") << "WidgetSuggestUpgrade"
                                                 << "1.0.0.5"
                                                 << "1.0.0.10"
                                                 << "plainTextUpdateDescribe"
                                                 << "labelDesc";
  // An empty device version must show as an empty label, not as a placeholder.
  QTest::newRow("upgrade offer, empty device version") << "WidgetSuggestUpgrade"
                                                       << ""
                                                       << "1.0.0.1"
                                                       << "plainTextUpdateDescribe"
                                                       << "labelDesc";
  QTest::newRow("downgrade") << "WidgetDowngrade"
                             << "2.0.0.0"
                             << "1.9.9.9"
                             << "plainTextUpgradeDescribe"
                             << "labelUpgradeDescribe";
  QTest::newRow("latest, equal in value only") << "WidgetLatestVersion"
                                               << "1.2.3.4"
                                               << "1.02.3.04"
                                               << ""
                                               << "";
}

void PagesTest::versionPagesShowTheVersionsAsGiven() {
  QFETCH(QString, pageClass);
  QFETCH(QString, current);
  QFETCH(QString, update);
  QFETCH(QString, notesBox);
  QFETCH(QString, notesCaption);
  QTemporaryDir empty;
  MainWindow window(nullptr, empty.path());
  QWidget *page = nullptr;
  // Builds the page straight from the factory because the versions come from the row, not from
  // kCurrent and kUpdate as in makePage.
  if (pageClass == QLatin1String("WidgetSuggestUpgrade")) {
    page = page_factory::suggestUpgradePage(&window, current, update);
  } else if (pageClass == QLatin1String("WidgetDowngrade")) {
    page = page_factory::downgradePage(&window, current, update);
  } else {
    page = page_factory::latestVersionPage(&window, current, update);
  }
  // Shown and laid out before checking, since the zero heights below are only meaningful after the
  // layout has run.
  showInWindow(window, page);
  window.show();
  pumpEvents();
  QCOMPARE(textOf(page, QStringLiteral("labelCurrentVersion")), current);
  QCOMPARE(textOf(page, QStringLiteral("labelLatestVersion")), update);
  // Rows with an empty notesBox stop after the version labels; findChild with that name would
  // otherwise return null.
  if (notesBox.isEmpty()) return;
  // The notes and their caption are there but take no room on the page.
  auto *box = page->findChild<QPlainTextEdit *>(notesBox);
  QVERIFY(box->isReadOnly());
  QCOMPARE(box->toPlainText(), QStringLiteral("Firmware Update"));
  QCOMPARE(box->height(), 0);
  QCOMPARE(page->findChild<QLabel *>(notesCaption)->height(), 0);
}

void PagesTest::quitAndOkCloseTheTool_data() {
  QTest::addColumn<QString>("pageClass");
  QTest::addColumn<QString>("button");
  QTest::newRow("upgrade offer") << "WidgetSuggestUpgrade"
                                 << "btnSuggestLeave";
  QTest::newRow("latest version") << "WidgetLatestVersion"
                                  << "btnLatestVerLeave";
  QTest::newRow("downgrade") << "WidgetDowngrade"
                             << "btnDowngradeLeave";
  QTest::newRow("confirmation") << "WidgetUpgradeConfirm"
                                << "btnUpgradConfirmLeave";
  QTest::newRow("failure") << "WidgetUpgradeFail"
                           << "btnUpgradeFailConfirm";
  QTest::newRow("success") << "WidgetUpgardeSuccess"
                           << "btnUpgradeSuccessLeave";
}

void PagesTest::quitAndOkCloseTheTool() {
  QFETCH(QString, pageClass);
  QFETCH(QString, button);
  ScriptedLibrary fake;
  PackageFolder folder(QStringLiteral("1.0.0.2"), scriptedLibraryFolder());
  MainWindow window(nullptr, folder.path());
  QWidget *page = showInWindow(window, makePage(window, pageClass));
  window.show();
  pumpEvents();
  auto *quit = page->findChild<QPushButton *>(button);
  // Quit and OK buttons take no keyboard focus.
  QCOMPARE(quit->focusPolicy(), Qt::NoFocus);
  QTest::mouseClick(quit, Qt::LeftButton);
  // The window is hidden after the click, which is how the tool closing shows here.
  QVERIFY(!window.isVisible());
  QCOMPARE(fake.calls("setFirmwareFilePath"), 0);  // nothing started
  QCOMPARE(fake.calls("startBurning"), 0);
}

void PagesTest::forwardButtonsWithoutDeviceShowTheNoDevicePage_data() {
  QTest::addColumn<QString>("pageClass");
  QTest::addColumn<QString>("button");
  QTest::newRow("upgrade offer, Continue") << "WidgetSuggestUpgrade"
                                           << "btnSuggestContiue";
  QTest::newRow("downgrade, Continue") << "WidgetDowngrade"
                                       << "btnDowngradeContinue";
  QTest::newRow("confirmation, Begin Update") << "WidgetUpgradeConfirm"
                                              << "btnUpgradConfirmStartUpgrade";
}

void PagesTest::forwardButtonsWithoutDeviceShowTheNoDevicePage() {
  QFETCH(QString, pageClass);
  QFETCH(QString, button);
  // With no device found, every forward button must lead to the no-device page instead of going
  // further.
  QTemporaryDir empty;  // no package, no library: the probe found nothing
  MainWindow window(nullptr, empty.path());
  window.show();
  QVERIFY(!window.isDeviceFound());
  // A QPointer clears itself when the page is deleted, which lets the test see that the replaced
  // page is gone.
  QPointer<QWidget> page = showInWindow(window, makePage(window, pageClass));
  QCOMPARE(shownPage(window), page.data());

  click(page, qPrintable(button));
  QCOMPARE(shownPageName(window), QStringLiteral("WidgetNoDeviceDetected"));
  QVERIFY(page.isNull());  // replaced and deleted
  // No progress page may exist, so no update was started on the way.
  QVERIFY(window.findChild<WidgetUpgrading *>() == nullptr);
  QVERIFY(window.close());  // no update is running
}

void PagesTest::continueUsesTheLastProbe() {
  ScriptedLibrary fake;
  fake.setDeviceVersion(QStringLiteral("1.0.0.1"));
  PackageFolder folder(QStringLiteral("1.0.0.2"), scriptedLibraryFolder());
  MainWindow window(nullptr, folder.path());
  window.show();
  QCOMPARE(shownPageName(window), QStringLiteral("WidgetSuggestUpgrade"));
  click(shownPage(window), "btnSuggestContiue");
  QCOMPARE(shownPageName(window), QStringLiteral("WidgetUpgradeConfirm"));
  // The device was not asked again: a device unplugged since still goes on.
  QCOMPARE(fake.calls("getDeviceCount"), 1);
  QCOMPARE(fake.calls("openDevice"), 1);
}

void PagesTest::progressPageKnowsADowngrade_data() {
  QTest::addColumn<QString>("device");
  QTest::addColumn<QString>("continueButton");
  QTest::addColumn<bool>("downgrade");
  QTest::newRow("upgrade") << "1.0.0.1"
                           << "btnSuggestContiue" << false;
  QTest::newRow("downgrade") << "1.0.0.3"
                             << "btnDowngradeContinue" << true;
}

void PagesTest::progressPageKnowsADowngrade() {
  QFETCH(QString, device);
  QFETCH(QString, continueButton);
  QFETCH(bool, downgrade);
  ScriptedLibrary fake;
  fake.setDeviceVersion(device);
  PackageFolder folder(QStringLiteral("1.0.0.2"), scriptedLibraryFolder());
  MainWindow window(nullptr, folder.path());
  EndBurningOnExit endBurning(fake);
  window.show();
  click(shownPage(window), qPrintable(continueButton));
  click(shownPage(window), "btnUpgradConfirmStartUpgrade");
  // Looked up before the burning is allowed to end, while the progress page is still the shown
  // page.
  auto *progress = window.findChild<WidgetUpgrading *>();
  // Releases the blocked startBurning so the worker can end; the later close only succeeds once it
  // has.
  fake.finishBurning(false);
  QVERIFY(progress != nullptr && progress->isVisible());
  QCOMPARE(progress->isDowngradeUpdate(), downgrade);
  QCOMPARE(fake.calls("setFirmwareFilePath"), 1);
  // QTRY_VERIFY retries for a while, as close is refused while the update is still running.
  QTRY_VERIFY(window.close());
}

void PagesTest::progressFigures_data() {
  QTest::addColumn<int>("progress");
  QTest::addColumn<QString>("percent");
  QTest::addColumn<int>("minutes");
  // Per the rows, the minutes shown are 2 from 0 to 49, 1 from 50 to 98 and 0 at 99; 101 gives 1
  // and -1 gives 2, while the percentage text repeats the value even outside 0 to 100.
  QTest::newRow("0") << 0 << "0%" << 2;
  QTest::newRow("49") << 49 << "49%" << 2;
  QTest::newRow("50") << 50 << "50%" << 1;
  QTest::newRow("98") << 98 << "98%" << 1;
  QTest::newRow("99") << 99 << "99%" << 0;
  QTest::newRow("above 100") << 101 << "101%" << 1;
  QTest::newRow("negative") << -1 << "-1%" << 2;
}

void PagesTest::progressFigures() {
  QFETCH(int, progress);
  QFETCH(QString, percent);
  QFETCH(int, minutes);
  // Only the minutes text is translated, with a %1 placeholder, so the label can be compared
  // against the same pattern filled with the expected minutes.
  OneTextTranslator english("WidgetUpgrading", "LAB_MINUTES_REMAINING", QStringLiteral("%1 minutes remaining"));
  InstalledTranslator installed(english);
  QTemporaryDir empty;
  MainWindow window(nullptr, empty.path());
  window.show();
  WidgetUpgrading *page = showInWindow(window, page_factory::upgradingPage(&window, false));
  auto *bar = page->findChild<QProgressBar *>(QStringLiteral("progressBarPercentage"));
  QCOMPARE(bar->minimum(), 0);
  QCOMPARE(bar->maximum(), 100);

  page->onBurnProgressRefresh(progress);
  // The bar is checked only inside its range, because QProgressBar ignores a value outside minimum
  // and maximum.
  if (progress >= 0 && progress <= 100) QCOMPARE(bar->value(), progress);
  QCOMPARE(textOf(page, QStringLiteral("labelPercentage")), percent);
  QCOMPARE(textOf(page, QStringLiteral("labelPercentage_2")), QStringLiteral("%1 minutes remaining").arg(minutes));
  // Only 100 hands over.
  QCOMPARE(shownPage(window), page);
  QCOMPARE(gHandOvers, 0);
}

void PagesTest::handOverToTheSuccessPageOnce_data() {
  // Each value is given to the library in turn and the events are pumped, so the page sees it
  // through the same poll the running update uses.
  QTest::addColumn<QList<int>>("polled");  // what the library reports, in turn
  QTest::addColumn<bool>("pollReaches100");
  QTest::newRow("100 from the poll, then the finish") << QList<int>{10, 60, 99, 100} << true;
  QTest::newRow("jump straight to 100") << QList<int>{30, 100} << true;
  // The poll stops at 99 here; the success page must then come from the finish signal alone.
  QTest::newRow("100 from the finish only") << QList<int>{10, 99} << false;
}

void PagesTest::handOverToTheSuccessPageOnce() {
  QFETCH(QList<int>, polled);
  QFETCH(bool, pollReaches100);
  ScriptedLibrary fake;
  fake.setDeviceVersion(QStringLiteral("1.0.0.1"));
  PackageFolder folder(QStringLiteral("1.0.0.2"), scriptedLibraryFolder());
  MainWindow window(nullptr, folder.path());
  EndBurningOnExit endBurning(fake);
  window.show();
  // Starts the update directly, skipping the offer and confirmation pages, so the progress page is
  // shown at once.
  window.UpdateFirmware();
  QPointer<QWidget> progressPage = shownPage(window);
  QCOMPARE(progressPage->objectName(), QStringLiteral("WidgetUpgrading"));

  QPointer<QWidget> success;
  for (int value : polled) {
    fake.setProgress(value);
    pumpEvents();
    // At 100 the success page replaces the progress page, which is deleted and clears the
    // QPointer.
    if (value == 100) {
      success = shownPage(window);
      QCOMPARE(success->objectName(), QStringLiteral("WidgetUpgardeSuccess"));
      QVERIFY(progressPage.isNull());
    } else {
      QCOMPARE(shownPage(window), progressPage.data());
      QCOMPARE(textOf(progressPage, QStringLiteral("labelPercentage")), QString::number(value) + QLatin1Char('%'));
    }
  }
  // A success page exists before the finish exactly when the poll itself reached 100.
  QCOMPARE(success.isNull(), !pollReaches100);

  // true ends the burning as a success, which sends the finish signal after any 100 from the poll.
  fake.finishBurning(true);
  QTRY_VERIFY(window.close());  // the worker has ended
  pumpEvents();                 // its finish signal has been handled
  // Whichever of poll and finish reached 100 first, exactly one success page exists and exactly
  // one hand-over was logged.
  QCOMPARE(window.findChildren<QWidget *>(QStringLiteral("WidgetUpgardeSuccess")).size(), 1);
  if (pollReaches100) QVERIFY(!success.isNull());  // the same page stayed
  QVERIFY(progressPage.isNull());
  QCOMPARE(gHandOvers, 1);
}

void PagesTest::handedOverPageIgnoresFurtherValues() {
  QTemporaryDir empty;
  MainWindow window(nullptr, empty.path());
  window.show();
  // The page is built with true as second argument and shown directly, without any library or
  // running update.
  QPointer<WidgetUpgrading> page = showInWindow(window, page_factory::upgradingPage(&window, true));
  // Until the event loop deletes it, the replaced page may still be reached:
  // a second 100 must not make a second success page.
  page->onBurnProgressRefresh(100);
  page->onBurnProgressRefresh(100);
  page->onBurnProgressRefresh(50);
  QCOMPARE(gHandOvers, 1);
  QCOMPARE(shownPageName(window), QStringLiteral("WidgetUpgardeSuccess"));
  // The QPointer is already null at this point, so the replaced page has been deleted by now.
  QVERIFY(page.isNull());
  QCOMPARE(window.findChildren<QWidget *>(QStringLiteral("WidgetUpgardeSuccess")).size(), 1);
}

void PagesTest::successPageShowsThePackageVersion_data() {
  QTest::addColumn<QString>("device");
  QTest::addColumn<QString>("package");
  QTest::newRow("upgrade") << "1.0.0.1"
                           << "1.0.0.2";
  QTest::newRow("downgrade: the older package version, as written") << "1.0.0.3"
                                                                    << "01.0.0.2";
}

void PagesTest::successPageShowsThePackageVersion() {
  QFETCH(QString, device);
  QFETCH(QString, package);
  ScriptedLibrary fake;
  fake.setDeviceVersion(device);
  PackageFolder folder(package, scriptedLibraryFolder());
  MainWindow window(nullptr, folder.path());
  EndBurningOnExit endBurning(fake);
  window.show();
  window.UpdateFirmware();
  // The library would report the new version by now; the page must not ask it.
  fake.setDeviceVersion(QStringLiteral("7.7.7.7"));
  // Reaching 100 hands over to the success page.
  fake.setProgress(100);
  QWidget *page = shownPage(window);
  QCOMPARE(page->objectName(), QStringLiteral("WidgetUpgardeSuccess"));
  QCOMPARE(textOf(page, QStringLiteral("labelCurrentVersion")), package);
  // The success page leaves its state message empty.
  QCOMPARE(textOf(page, QStringLiteral("labelStateMessage")), QString());
  fake.finishBurning(true);
  QTRY_VERIFY(window.close());
}

void PagesTest::failurePageLinks() {
  UrlRecorder recorder;
  // While this handler is set, QDesktopServices::openUrl passes https links to the recorder's open
  // slot instead of a browser, so clicks can be recorded.
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
  QTemporaryDir empty;
  MainWindow window(nullptr, empty.path());
  window.show();
  QWidget *page = showInWindow(window, page_factory::upgradeFailPage(&window));
  pumpEvents();
  // Two rounds show the links keep working after the first use: four clicks must record four
  // openings, in click order.
  for (int round = 0; round < 2; ++round) {  // usable any number of times
    click(page, "btnFAQ");
    click(page, "btnCustomerService");
  }
  // Removed before the recorder goes out of scope, so no later https link reaches a destroyed
  // object.
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  const QUrl faq(QStringLiteral("https://www.quorvane.com/support/faq/kt900"));
  const QUrl contact(QStringLiteral("https://www.quorvane.com/support/contact"));
  QCOMPARE(recorder.opened, (QList<QUrl>{faq, contact, faq, contact}));
  QCOMPARE(shownPage(window), page);  // a link never changes the page
}

QTEST_MAIN(PagesTest)
#include "tool_pages_test.moc"
