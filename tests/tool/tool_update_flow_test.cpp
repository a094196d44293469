// The whole update as a user clicks through it, against the simulator build
// of the library and a full firmware package: upgrade, downgrade and a failing
// update.
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "mainwindow.h"
#include "pages/widget_upgrading.h"
#include "sim/image_tag.h"
#include "tool_test_support.h"

namespace {

// The simulator runs the whole update in virtual time; this only bounds a
// run that hangs.
constexpr int kUpdateTimeoutMs = 120000;

const QString kPackageVersion = QStringLiteral("1.0.0.5");

// A package as the vendor ships it: ToolSetting.ini and the four images, each
// tagged with the version it brings (the simulated parts report it after an
// update). The simulated device's other parts are older by default.
class FullPackage : public PackageFolder {
 public:
  FullPackage() {
    writeImage("KT900_main.bin", 0x40000, kPackageVersion.toStdString(), 0x100);
    writeImage("KT900_rescue.bin", 0x20000, "12", 0x100);
    writeImage("KT900_ene.bin", 0x8000, "01.07.02.31", 0x1800);
    writeImage("KT900_mcu.bin", 0x8000, "01000012", 0x100);
    QFile ini(path() + QStringLiteral("/FW/ToolSetting.ini"));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write ToolSetting.ini");
    ini.write(
        "[KT900]\n"
        "FW_VERSION=" +
        kPackageVersion.toUtf8() +
        "\n"
        "FW_FileName=KT900_main.bin\n"
        "ENE_VERSION=01.07.02.31\n"
        "ENE_FileName=KT900_ene.bin\n"
        "MCU_VERSION=01000012\n"
        "MCU_FileName=KT900_mcu.bin\n"
        "RESCUE_VERSION=12\n"
        "RESCUE_FileName=KT900_rescue.bin\n");
    linkLibrary(simLibraryFolder());
  }

 private:
  void writeImage(const char *name, std::size_t size, const std::string &version, std::size_t tagOffset) {
    const std::vector<uint8_t> image = sim::MakeImage(size, version, 7, tagOffset);
    QFile file(path() + QStringLiteral("/FW/") + QLatin1String(name));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char *>(image.data()), static_cast<qint64>(image.size())) !=
            static_cast<qint64>(image.size())) {
      qFatal("cannot write %s", name);
    }
  }
};

QString scenario(const QString &deviceVersion, const QString &extra = QString()) {
  return QStringLiteral("[device]\nattached = true\n[rtk]\ncustomer_version = %1\n%2").arg(deviceVersion, extra);
}

void click(MainWindow &window, const char *buttonName) {
  QWidget *page = shownPage(window);
  auto *button = page ? page->findChild<QPushButton *>(QLatin1String(buttonName)) : nullptr;
  if (button == nullptr) qFatal("the shown page has no %s", buttonName);
  QTest::mouseClick(button, Qt::LeftButton);
}

// Runs the event loop until the progress page has been replaced (the update
// reached 100 or its thread ended) and returns the page shown then.
QString pageAfterTheUpdate(MainWindow &window) {
  const QDeadlineTimer deadline(kUpdateTimeoutMs);
  while (shownPageName(window) == QLatin1String("WidgetUpgrading") && !deadline.hasExpired()) QTest::qWait(10);
  return shownPageName(window);
}

// Runs the event loop until the update thread has ended: the window refuses
// to close before.
bool closeOnceTheUpdateEnded(MainWindow &window) {
  const QDeadlineTimer deadline(kUpdateTimeoutMs);
  while (!window.close()) {
    if (deadline.hasExpired()) return false;
    QTest::qWait(10);
  }
  return true;
}

QPushButton *closeAppButton(MainWindow &window) {
  return window.findChild<QPushButton *>(QStringLiteral("btnCloseApp"));
}

}  // namespace

class UpdateFlowTest : public QObject {
  Q_OBJECT

 private slots:
  void updateRunsToTheSuccessPage_data();
  void updateRunsToTheSuccessPage();
  void failingUpdateShowsTheFailurePage();
};

void UpdateFlowTest::updateRunsToTheSuccessPage_data() {
  QTest::addColumn<QString>("deviceVersion");
  QTest::addColumn<QString>("versionPage");
  QTest::addColumn<QString>("continueButton");
  QTest::addColumn<bool>("downgrade");
  QTest::newRow("upgrade") << "1.0.0.1"
                           << "WidgetSuggestUpgrade"
                           << "btnSuggestContiue" << false;
  QTest::newRow("downgrade") << "1.2.0.0"
                             << "WidgetDowngrade"
                             << "btnDowngradeContinue" << true;
}

void UpdateFlowTest::updateRunsToTheSuccessPage() {
  QFETCH(QString, deviceVersion);
  QFETCH(QString, versionPage);
  QFETCH(QString, continueButton);
  QFETCH(bool, downgrade);
  SimLibrary sim;
  sim.reset(scenario(deviceVersion));
  FullPackage package;
  MainWindow window(nullptr, package.path());
  window.show();

  QCOMPARE(shownPageName(window), versionPage);
  QCOMPARE(shownLabel(window, "labelCurrentVersion"), deviceVersion);
  QCOMPARE(shownLabel(window, "labelLatestVersion"), kPackageVersion);
  click(window, qPrintable(continueButton));
  QCOMPARE(shownPageName(window), QStringLiteral("WidgetUpgradeConfirm"));
  click(window, "btnUpgradConfirmStartUpgrade");

  // The progress page is there at once; events (the worker's end among them)
  // have not run yet.
  auto *progress = window.findChild<WidgetUpgrading *>();
  QVERIFY(progress != nullptr && progress->isVisible());
  QCOMPARE(progress->isDowngradeUpdate(), downgrade);
  QVERIFY(closeAppButton(window)->isHidden());

  QCOMPARE(pageAfterTheUpdate(window), QStringLiteral("WidgetUpgardeSuccess"));
  QCOMPARE(shownLabel(window, "labelCurrentVersion"), kPackageVersion);
  QVERIFY(!closeAppButton(window)->isHidden());

  // Once the update has ended, the device carries the package's version.
  QVERIFY(closeOnceTheUpdateEnded(window));
  window.detectDevice();
  window.showVersionPage();
  QCOMPARE(shownPageName(window), QStringLiteral("WidgetLatestVersion"));
  QCOMPARE(shownLabel(window, "labelCurrentVersion"), kPackageVersion);
}

void UpdateFlowTest::failingUpdateShowsTheFailurePage() {
  SimLibrary sim;
  sim.reset(scenario(QStringLiteral("1.0.0.1"), QStringLiteral("burn_fails = always\n")));
  FullPackage package;
  MainWindow window(nullptr, package.path());
  window.show();

  QCOMPARE(shownPageName(window), QStringLiteral("WidgetSuggestUpgrade"));
  click(window, "btnSuggestContiue");
  click(window, "btnUpgradConfirmStartUpgrade");
  auto *progress = window.findChild<WidgetUpgrading *>();
  QVERIFY(progress != nullptr && progress->isVisible());
  QVERIFY(closeAppButton(window)->isHidden());

  QCOMPARE(pageAfterTheUpdate(window), QStringLiteral("WidgetUpgradeFail"));
  QVERIFY(!closeAppButton(window)->isHidden());
  QVERIFY(closeOnceTheUpdateEnded(window));
}

QTEST_MAIN(UpdateFlowTest)
#include "tool_update_flow_test.moc"
