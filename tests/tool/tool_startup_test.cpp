// Start-up: translation by locale name, the application font and the
// single-instance lock.
#include <QApplication>
#include <QLockFile>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include "mainwindow.h"
#include "startup.h"

class ToolStartupTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void translationByLocaleName_data();
  void translationByLocaleName();
  void fontFamilyByLocaleName_data();
  void fontFamilyByLocaleName();
  void fontSizeByDpi_data();
  void fontSizeByDpi();
  void fontWithoutDpiKeepsDefaultSize();
  void secondInstanceIsRefused();
  void firstInstanceHoldsTheLockUntilItEnds();

 private:
  QTemporaryDir m_temp;  // the lock file goes here, not into the real temp folder
};

// Runs once before every other test, so each lock file the tests make lands in `m_temp`.
void ToolStartupTest::initTestCase() {
  QVERIFY(m_temp.isValid());
  qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
  // `QDir::temp()` takes its path from `TMPDIR`; this check makes sure the change took effect
  // before any lock is taken.
  QCOMPARE(QDir::temp().absolutePath(), QDir(m_temp.path()).absolutePath());
}

// The expected resource is the path pattern filled with the short code. For example, "zh_TW"
// expects ":/languages/kt731n2_tw.qm". Lower-case "zh_tw", a bare "de" and "de_DE.UTF-8" all
// expect the "us" file, so matching is exact and case-sensitive.
void ToolStartupTest::translationByLocaleName_data() {
  QTest::addColumn<QString>("locale");
  QTest::addColumn<QString>("resource");
  const char *const table[][2] = {
      {"pt_BR", "br"},
      {"zh_CN", "cn"},
      {"cs_CZ", "cz"},
      {"de_DE", "de"},
      {"es_ES", "es"},
      {"fr_FR", "fr"},
      {"hu_HU", "hu"},
      {"it_IT", "it"},
      {"ja_JP", "jp"},
      {"ko_KR", "kr"},
      {"nl_NL", "nl"},
      {"pl_PL", "pl"},
      {"ru_RU", "ru"},
      {"zh_TW", "tw"},
      // Only exact names select a file of their own.
      {"en_US", "us"},
      {"en_GB", "us"},
      {"pt_PT", "us"},
      {"de_AT", "us"},
      {"zh_HK", "us"},
      {"zh_SG", "us"},
      {"zh_tw", "us"},
      {"de", "us"},
      {"de_DE.UTF-8", "us"},
      {"C", "us"},
      {"", "us"},
  };
  for (const auto &row : table) {
    // The empty locale name gets "(empty)" as its row tag, so the row still has a readable name.
    QTest::newRow(*row[0] ? row[0] : "(empty)")
        << QString::fromLatin1(row[0]) << QStringLiteral(":/languages/kt731n2_%1.qm").arg(QLatin1String(row[1]));
  }
}

void ToolStartupTest::translationByLocaleName() {
  QFETCH(QString, locale);
  QFETCH(QString, resource);
  QCOMPARE(translationFileForLocaleName(locale), resource);
}

void ToolStartupTest::fontFamilyByLocaleName_data() {
  QTest::addColumn<QString>("locale");
  QTest::addColumn<QString>("family");
  const QString arial = QStringLiteral("Arial");
  QTest::newRow("zh_TW") << QStringLiteral("zh_TW") << QStringLiteral(u"微軟正黑體");
  for (const char *name : {"zh_CN", "zh_HK", "zh_SG", "en_US", "en_GB", "pt_PT", "de_AT", "ja_JP"})
    QTest::newRow(name) << QString::fromLatin1(name) << arial;
}

void ToolStartupTest::fontFamilyByLocaleName() {
  QFETCH(QString, locale);
  QFETCH(QString, family);
  // The DPI is held at 96, so only the family depends on the locale name.
  QCOMPARE(applicationFontFor(QApplication::font(), locale, 96).family(), family);
}

// Each expected size is 9 × 96 / dpi, cut down to a whole number. For 120 that gives 7.2, expected
// as 7; for 192 it gives 4.5, expected as 4.
void ToolStartupTest::fontSizeByDpi_data() {
  QTest::addColumn<int>("dpi");
  QTest::addColumn<qreal>("points");
  QTest::newRow("96") << 96 << 9.0;
  QTest::newRow("120 truncates 7.2") << 120 << 7.0;
  QTest::newRow("144") << 144 << 6.0;
  QTest::newRow("192") << 192 << 4.0;
}

void ToolStartupTest::fontSizeByDpi() {
  QFETCH(int, dpi);
  QFETCH(qreal, points);
  QCOMPARE(applicationFontFor(QApplication::font(), QStringLiteral("en_US"), dpi).pointSizeF(), points);
}

void ToolStartupTest::fontWithoutDpiKeepsDefaultSize() {
  QFont base = QApplication::font();
  base.setPointSizeF(11.5);
  // A DPI of 0 expects the base font's size to stay untouched (11.5 here), so no division by the
  // DPI happens.
  QCOMPARE(applicationFontFor(base, QStringLiteral("en_US"), 0).pointSizeF(), 11.5);
}

void ToolStartupTest::secondInstanceIsRefused() {
  QLockFile firstInstance(QDir::temp().absoluteFilePath(QLatin1String(kInstanceLockName)));
  // The test takes the lock itself to play the part of a running instance. A timeout of 0 makes
  // `tryLock` return at once instead of waiting.
  QVERIFY(firstInstance.tryLock(0));

  QString shownText;
  QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
  // The zero timer fires only once an event loop runs, which here is the warning box's own loop
  // inside `runTool`. Accepting the box lets `runTool` return.
  QTimer::singleShot(0, this, [&] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (box == nullptr) qFatal("no warning box shown");
    shownText = box->text();
    shownIcon = box->icon();
    box->accept();
  });
  QCOMPARE(runTool(*qApp), 1);
  QCOMPARE(shownIcon, QMessageBox::Warning);
  QCOMPARE(shownText, QStringLiteral("The application is already running.\n"
                                     "Allowed to run only one instance of the application."));
  // Nothing else was built, and the first instance keeps its lock.
  for (QWidget *w : QApplication::topLevelWidgets()) QVERIFY(qobject_cast<MainWindow *>(w) == nullptr);
  // The refused run must neither release nor delete the lock held by `firstInstance`. That lock is
  // released when `firstInstance` is destroyed at the end of this test, so the next test starts
  // unlocked.
  QVERIFY(firstInstance.isLocked());
  QVERIFY(QFile::exists(QDir::temp().absoluteFilePath(QLatin1String(kInstanceLockName))));
}

void ToolStartupTest::firstInstanceHoldsTheLockUntilItEnds() {
  const QString lockPath = QDir::temp().absoluteFilePath(QLatin1String(kInstanceLockName));
  bool lockedWhileRunning = false;
  bool windowShown = false;
  // The timer fires once `runTool` is in its event loop with the window up. The references it
  // captures stay valid because `runTool` returns before this function ends.
  QTimer::singleShot(0, this, [&] {
    QLockFile other(lockPath);
    // A second `QLockFile` on the same path failing to lock shows that the running tool holds the
    // lock.
    lockedWhileRunning = !other.tryLock(0);
    for (QWidget *w : QApplication::topLevelWidgets()) {
      if (auto *window = qobject_cast<MainWindow *>(w)) {
        windowShown = window->isVisible();
        // Closing the main window is what ends `runTool`, which is why its return value can be
        // checked right after.
        window->close();
      }
    }
  });
  QCOMPARE(runTool(*qApp), 0);
  QVERIFY(windowShown);
  QVERIFY(lockedWhileRunning);
  QVERIFY(!QFile::exists(lockPath));  // released when the tool ended
}

QTEST_MAIN(ToolStartupTest)
#include "tool_startup_test.moc"
