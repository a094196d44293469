/*
 * Drives the window's pages from the package check and device probe through to the update and its
 * result. At construction, and again through detectDevice, checkToolSetting and probeDevice set
 * m_packageReady, m_deviceFound, the package version and the bin path. showVersionPage turns these
 * into a no-device, upgrade-offer, downgrade or latest-version page by comparing numeric version
 * values. UpdateFirmware puts the progress page in, hands the bin path to the FirmwareUpdater and
 * starts its worker, while a zero-interval timer polls progress into that page until the page is
 * removed or updateFinished arrives. Closing is refused while the worker runs, and the destructor
 * waits for it.
 */
#include "mainwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QMouseEvent>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "page_factory.h"
#include "tool_setting.h"
#include "ui_mainwindow.h"

namespace {

constexpr int kDeviceVendorId = 0x3B6D;
constexpr int kDeviceProductId = 0x0A19;
// Loaded from the program's own folder; QLibrary adds the platform's suffix.
constexpr char kLibraryBaseName[] = "/libqvxfwupdater";
// Size of the buffer handed to getDeviceFwVer, the 260 UTF-16 units FirmwareUpdater's header asks
// of callers.
constexpr int kVersionBufferUnits = 260;

// Field `index` of a dotted version; missing or not decimal counts as 0.
int versionField(const QStringList &fields, int index) {
  // For "1.2", index 3 gives 0; for "1.x.3", index 1 gives 0 because toInt fails.
  if (index >= fields.size()) return 0;
  bool ok = false;
  const int value = fields.at(index).toInt(&ok, 10);
  return ok ? value : 0;
}

}  // namespace

MainWindow::MainWindow(QWidget *parent) : MainWindow(parent, QCoreApplication::applicationDirPath()) {}

MainWindow::MainWindow(QWidget *parent, const QString &applicationFolder)
    : QMainWindow(parent), m_appFolder(applicationFolder), ui(new Ui_MainWindow) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  m_layoutContent = ui->layoutContent;
  checkToolSetting();
  probeDevice();
  showVersionPage();
  ui->labelTitle->installEventFilter(this);
  connect(&m_updater, &FirmwareUpdater::updateFinished, this, &MainWindow::onUpdateFinished);
}

MainWindow::~MainWindow() {
  m_updater.wait();  // the running update cannot be interrupted
  delete ui;
}

qint64 MainWindow::versionValue(const QString &version) {
  const QStringList fields = version.split(QLatin1Char('.'));
  qint64 value = 0;
  for (int i = 0; i < 4; ++i) value = value * 100 + versionField(fields, i);
  return value;
}

// No page is shown from here: every caller chooses it next with
// showVersionPage, which shows the no-device page unless m_packageReady, so a
// page made here would be thrown away unseen.
void MainWindow::checkToolSetting() {
  // Cleared first, so a failed re-check through detectDevice leads showVersionPage to the
  // no-device page. The version text and bin path keep their earlier values when the INI cannot be
  // read.
  m_packageReady = false;
  const std::optional<ToolSetting> setting = readToolSetting(m_appFolder + QStringLiteral("/FW/ToolSetting.ini"));
  if (!setting) {
    qDebug() << "\nCheck ToolSetting INI File ERROR!";
    return;
  }
  qDebug() << "Check ToolSetting INI File PASS";
  m_IniFW_VERSION = setting->fwVersion;
  qDebug() << "IniFW_VERSION:" << m_IniFW_VERSION << "FW_BinName->" << setting->fwFileName;
  m_binPath = m_appFolder + QLatin1Char('/');
  qDebug() << "m_binPath->" << m_binPath;
  const QString firmwarePath = m_appFolder + QStringLiteral("/FW/") + setting->fwFileName;

  // The library is loaded only once the INI has been read. m_binPath is the folder with a closing
  // '/', and it is what UpdateFirmware passes to setFirmwareFilePath.
  const bool libraryLoaded = m_updater.loadLibrary(m_appFolder + QLatin1String(kLibraryBaseName));
  qDebug() << (libraryLoaded ? "DLL load is OK!" : "[ERROR] DLL load fail!");
  const bool firmwareFound = QFileInfo(firmwarePath).isFile();
  qDebug() << (firmwareFound ? "Firmware File is OK!" : "[ERROR] Firmware File is fail!");
  m_packageReady = libraryLoaded && firmwareFound;
}

// Without a package the device is probed all the same, through whatever
// library is loaded (none at first: then nothing is found).
void MainWindow::probeDevice() {
  const int count = m_updater.getDeviceCount();
  qDebug() << "qvx openDevice in, chk=" << count << "\n";
  // A count of zero or less, which is also what a missing export gives, skips openDevice.
  if (count <= 0) {
    qDebug() << "qvx camInitID(0x3B6D, 0x0A19)=0";
    m_deviceFound = false;
  } else if (m_updater.openDevice(kDeviceVendorId, kDeviceProductId)) {
    qDebug() << "qvx Device(0x3B6D, 0x0A19) is found, init function pointer.\r\n";
    m_deviceFound = true;
  } else {
    qDebug() << "qvx Device(0x3B6D, 0x0A19) is NOT found.\r\n";
    m_deviceFound = false;
  }
}

void MainWindow::detectDevice() {
  checkToolSetting();
  probeDevice();
}

bool MainWindow::isDeviceFound() const { return m_deviceFound; }

QString MainWindow::getIniFwVersion() {
  qDebug() << "m_IniFW_VERSION:" << m_IniFW_VERSION;
  return m_IniFW_VERSION;
}

QString MainWindow::getDeviceFwVersion() {
  qDebug() << "get DeviceCurrent Firmware Version!";
  if (!m_deviceFound) return QStringLiteral("0.0.0.0");
  std::array<char16_t, kVersionBufferUnits> buffer{};
  // The result is not checked. A call that writes nothing leaves the zeroed buffer, which gives an
  // empty text whose value is 0.
  m_updater.getDeviceFwVer(buffer.data());
  // Up to the first zero, never past the buffer even if the library wrote none.
  const auto end = std::find(buffer.begin(), buffer.end(), u'\0');
  m_deviceFwVersion = QString::fromUtf16(buffer.data(), static_cast<int>(end - buffer.begin()));
  qDebug() << "HWver->" << m_deviceFwVersion;
  return m_deviceFwVersion;
}

void MainWindow::showVersionPage() {
  if (!m_deviceFound || !m_packageReady) {
    showNoDevicePage();
    return;
  }
  const QStringList fields = m_IniFW_VERSION.split(QLatin1Char('.'));
  qDebug() << "IniFW_VERSION_MAJOR:" << versionField(fields, 0);
  qDebug() << "IniFW_VERSION_MINOR:" << versionField(fields, 1);
  qDebug() << "IniFW_VERSION_BUILD:" << versionField(fields, 2);
  qDebug() << "IniFW_VERSION_REVISION:" << versionField(fields, 3);
  const qint64 package = versionValue(m_IniFW_VERSION);
  qDebug() << "latestVer:" << package;
  const qint64 device = versionValue(getDeviceFwVersion());

  // Left as it was when the versions are equal. UpdateFirmware reads this flag for the progress
  // page.
  if (device != package) m_isDowngrade = device > package;
  removeWidget();
  const QString deviceVersion = getDeviceFwVersion();
  qDebug() << "m_IniFW_VERSION:" << m_IniFW_VERSION;
  QWidget *page = nullptr;
  if (device < package) {
    page = page_factory::suggestUpgradePage(this, deviceVersion, m_IniFW_VERSION);
  } else if (device > package) {
    page = page_factory::downgradePage(this, deviceVersion, m_IniFW_VERSION);
  } else {
    page = page_factory::latestVersionPage(this, deviceVersion, m_IniFW_VERSION);
  }
  m_layoutContent->addWidget(page);
}

template <typename Page>
void MainWindow::showPage(Page *(*makePage)(MainWindow *window)) {
  removeWidget();
  m_layoutContent->addWidget(makePage(this));
}

void MainWindow::showNoDevicePage() { showPage(&page_factory::noDevicePage); }
void MainWindow::showUpgradeConfirmPage() { showPage(&page_factory::upgradeConfirmPage); }
void MainWindow::showUpgradeSuccessPage() { showPage(&page_factory::upgradeSuccessPage); }
void MainWindow::showUpgradeFailPage() { showPage(&page_factory::upgradeFailPage); }

void MainWindow::removeWidget() {
  // Pages are hidden at once but deleted later through the event loop, so a page can call into the
  // window and have itself replaced. Their items stay in the layout until that deferred deletion.
  for (int i = 0; i < m_layoutContent->count(); ++i) {
    if (QWidget *page = m_layoutContent->itemAt(i)->widget()) {
      page->hide();
      page->deleteLater();
    }
  }
  // The progress page, if shown, is gone from now on: nothing may reach it.
  m_upgradingPage = nullptr;
  ui->btnCloseApp->show();
}

void MainWindow::UpdateFirmware() {
  // A second call while the worker runs does nothing, so neither the progress page nor the worker
  // is doubled.
  if (m_updater.isRunning()) return;
  removeWidget();
  ui->btnCloseApp->hide();
  WidgetUpgrading *page = page_factory::upgradingPage(this, m_isDowngrade);
  m_upgradingPage = page;
  m_layoutContent->insertWidget(0, page);
  page->show();
  qDebug() << "qvx MainWindow::UpdateFirmware!-->Start Burn";
  qDebug() << "qvx firmwarePath->" << m_binPath;
  m_updater.setFirmwareFilePath(m_binPath);
  m_updater.start(QThread::InheritPriority);
  // UniqueConnection keeps repeated updates from connecting the slot twice. With interval 0, the
  // timer polls whenever the event loop has no other events to handle.
  connect(&m_progressTimer, &QTimer::timeout, this, &MainWindow::onProgressUpdate, Qt::UniqueConnection);
  m_progressTimer.start(0);
}

void MainWindow::onProgressUpdate() {
  if (m_upgradingPage.isNull()) {
    // The progress page has handed over; polling on would only stall the
    // window (the library's final answer takes seconds).
    m_progressTimer.stop();
    return;
  }
  m_upgradingPage->onBurnProgressRefresh(m_updater.getBurningProgress());
}

void MainWindow::onUpdateFinished(bool ErrCheck) {
  // On success the page is set to 100 and left in place; only a failure switches pages here.
  if (ErrCheck) {
    if (!m_upgradingPage.isNull()) m_upgradingPage->onBurnProgressRefresh(100);
    m_progressTimer.stop();
  } else {
    m_progressTimer.stop();
    qDebug() << "qvx Update Failed & Interrupt the Program!";
    showUpgradeFailPage();
  }
}

void MainWindow::on_btnCloseApp_clicked() { close(); }

void MainWindow::closeEvent(QCloseEvent *event) {
  // The update cannot be interrupted: the window stays until it has ended.
  if (m_updater.isRunning()) {
    // Ignoring the event keeps the window open; UpdateFirmware has also hidden the close button.
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event) {
  if (watched != ui->labelTitle) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      // Returning true keeps the press and release on the title label from going further; the
      // point recorded here is what mouseMoveEvent subtracts.
      m_dragStart = static_cast<QMouseEvent *>(event)->pos();
      m_dragging = true;
      return true;
    case QEvent::MouseButtonRelease: m_dragging = false; return true;
    default: return false;
  }
}

void MainWindow::mouseMoveEvent(QMouseEvent *event) {
  // mapToParent turns the window-relative point into the parent's coordinates, which for a
  // top-level window are the screen's, so the window follows the cursor by the offset taken at the
  // press.
  if (m_dragging) move(mapToParent(event->pos() - m_dragStart));
}
