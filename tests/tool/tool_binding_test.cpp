// The library binding: failure values without a library or an export, the
// arguments as they reach the library, and the worker's result.
#include <QSignalSpy>
#include <QtTest>

#include "firmware_updater.h"
#include "tool_test_support.h"

class ToolBindingTest : public QObject {
  Q_OBJECT

 private slots:
  void absentLibraryGivesFailureValues();
  void missingExportsGiveFailureValues();
  void emptyNameKeepsTheLoadedLibrary();
  void nullBufferAndEmptyPathCallNothing();
  void argumentsReachTheLibraryUnchanged();
  void workerReportsStartBurningResult_data();
  void workerReportsStartBurningResult();

 private:
  // The spy is attached before start() so that an emit from the worker cannot slip past it. After
  // wait() exactly one updateFinished must have arrived, since only then is at(0) valid. Any other
  // count ends the whole test program through qFatal instead of failing just this slot. The result
  // is the signal's first argument.
  static bool runWorker(FirmwareUpdater &updater) {
    QSignalSpy finished(&updater, &FirmwareUpdater::updateFinished);
    updater.start();
    updater.wait();
    if (finished.count() != 1) qFatal("updateFinished emitted %d times", finished.count());
    return finished.at(0).at(0).toBool();
  }
};

void ToolBindingTest::absentLibraryGivesFailureValues() {
  QTemporaryDir empty;
  FirmwareUpdater updater;
  // The folder is empty, so the load fails and every later call must return its failure value
  // without reaching any library.
  QVERIFY(!updater.loadLibrary(empty.path() + QStringLiteral("/libqvxfwupdater")));
  QCOMPARE(updater.getDeviceCount(), 0);
  QCOMPARE(updater.openDevice(0x3B6D, 0x0A19), false);
  QCOMPARE(updater.getBurningProgress(), 0);
  // The buffer starts with 'x' so that any write by getDeviceFwVer would show in buffer[0].
  char16_t buffer[260] = {u'x', 0};
  QCOMPARE(updater.getDeviceFwVer(buffer), false);
  QCOMPARE(buffer[0], u'x');                                   // untouched
  updater.setFirmwareFilePath(QStringLiteral("/somewhere/"));  // must not crash
  QCOMPARE(runWorker(updater), false);
}

void ToolBindingTest::missingExportsGiveFailureValues() {
  FirmwareUpdater updater;
  // The partial build exports getDeviceCount, openDevice and setFirmwareFilePath but lacks
  // getDeviceFwVer, startBurning and getBurningProgress. Loading still succeeds, and only the
  // missing calls fall back to failure values.
  QVERIFY(updater.loadLibrary(partialLibraryFolder() + QStringLiteral("/libqvxfwupdater")));
  QCOMPARE(updater.getDeviceCount(), 1);  // present exports still work
  QCOMPARE(updater.openDevice(0x3B6D, 0x0A19), true);
  char16_t buffer[260] = {};
  QCOMPARE(updater.getDeviceFwVer(buffer), false);
  QCOMPARE(buffer[0], u'\0');
  QCOMPARE(updater.getBurningProgress(), 0);
  // With no startBurning export, the worker still emits updateFinished exactly once, with false.
  QCOMPARE(runWorker(updater), false);
}

void ToolBindingTest::emptyNameKeepsTheLoadedLibrary() {
  ScriptedLibrary fake;
  FirmwareUpdater updater;
  QVERIFY(updater.loadLibrary(scriptedLibraryFolder() + QStringLiteral("/libqvxfwupdater")));
  // A failed load with an empty name must not drop the library loaded before it. The next
  // getDeviceCount still reaches it and is counted there once.
  QVERIFY(!updater.loadLibrary(QString()));
  QCOMPARE(updater.getDeviceCount(), 1);
  QCOMPARE(fake.calls("getDeviceCount"), 1);
}

void ToolBindingTest::nullBufferAndEmptyPathCallNothing() {
  ScriptedLibrary fake;
  FirmwareUpdater updater;
  QVERIFY(updater.loadLibrary(scriptedLibraryFolder() + QStringLiteral("/libqvxfwupdater")));
  // A null buffer and an empty path are both turned away before any export is called, so both
  // counts stay 0.
  QCOMPARE(updater.getDeviceFwVer(nullptr), false);
  updater.setFirmwareFilePath(QString());
  QCOMPARE(fake.calls("getDeviceFwVer"), 0);
  QCOMPARE(fake.calls("setFirmwareFilePath"), 0);
}

void ToolBindingTest::argumentsReachTheLibraryUnchanged() {
  ScriptedLibrary fake;
  fake.setDeviceVersion(QStringLiteral("1.2.3.4"));
  FirmwareUpdater updater;
  QVERIFY(updater.loadLibrary(scriptedLibraryFolder() + QStringLiteral("/libqvxfwupdater")));

  // Non-ASCII letters, a space and a trailing slash check that the UTF-16 units arrive exactly as
  // given.
  const QString folder = QStringLiteral(u"/home/Ünïcode/固件 包/");
  updater.setFirmwareFilePath(folder);
  QCOMPARE(fake.firmwarePath(), folder);

  char16_t buffer[260] = {};
  QVERIFY(updater.getDeviceFwVer(buffer));
  QCOMPARE(QString::fromUtf16(buffer), QStringLiteral("1.2.3.4"));

  fake.setProgress(57);
  QCOMPARE(updater.getBurningProgress(), 57);
  // Every call looks the export up again: nothing is cached.
  QCOMPARE(updater.getBurningProgress(), 57);
  QCOMPARE(fake.calls("getBurningProgress"), 2);
}

void ToolBindingTest::workerReportsStartBurningResult_data() {
  QTest::addColumn<bool>("result");
  QTest::newRow("success") << true;
  QTest::newRow("failure") << false;
}

void ToolBindingTest::workerReportsStartBurningResult() {
  QFETCH(bool, result);
  ScriptedLibrary fake;
  FirmwareUpdater updater;
  QVERIFY(updater.loadLibrary(scriptedLibraryFolder() + QStringLiteral("/libqvxfwupdater")));
  // The end of startBurning is set before the worker starts. Its wait then finds the condition
  // already true and returns at once, so the wait() inside runWorker cannot hang.
  fake.finishBurning(result);  // startBurning returns as soon as it is called
  QCOMPARE(runWorker(updater), result);
  QCOMPARE(fake.calls("startBurning"), 1);
}

QTEST_MAIN(ToolBindingTest)
#include "tool_binding_test.moc"
