#include "mainwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QMouseEvent>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "page_factory.h"
#include "ui_mainwindow.h"

namespace {

constexpr int kVersionBufferUnits = 260;

// Field `index` of a dotted version; missing or not decimal counts as 0.
int versionField(const QStringList &fields, int index) {
  if (index >= fields.size()) return 0;
  bool ok = false;
  const int value = fields.at(index).toInt(&ok, 10);
  return ok ? value : 0;
}

}  // namespace

MainWindow::MainWindow(QWidget *parent) : MainWindow(parent, QCoreApplication::applicationDirPath()) {}

MainWindow::MainWindow(QWidget *parent, const QString &applicationFolder)
    : MainWindow(parent, StartCheck(applicationFolder)) {}

MainWindow::MainWindow(QWidget *parent, StartCheck &&check)
    : QMainWindow(parent), m_appFolder(check.applicationFolder()), ui(new Ui_MainWindow) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  m_layoutContent = ui->layoutContent;
  StartCheck::Result started = check.take();
  m_updater = std::move(started.updater);
  adopt(started.found);
  showVersionPage();
  ui->labelTitle->installEventFilter(this);
  connect(m_updater.get(), &FirmwareUpdater::updateFinished, this, &MainWindow::onUpdateFinished);
}

MainWindow::~MainWindow() {
  if (m_updater) m_updater->wait();  // the running update cannot be interrupted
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
void MainWindow::adopt(const DeviceCheck &check) {
  if (check.settingRead) {
    m_IniFW_VERSION = check.iniFwVersion;
    m_binPath = check.binPath;
  }
  m_packageReady = check.packageReady;
  m_deviceFound = check.deviceFound;
}

void MainWindow::detectDevice() { adopt(checkPackageAndDevice(m_appFolder, *m_updater)); }

bool MainWindow::isDeviceFound() const { return m_deviceFound; }

QString MainWindow::getIniFwVersion() {
  qDebug() << "m_IniFW_VERSION:" << m_IniFW_VERSION;
  return m_IniFW_VERSION;
}

QString MainWindow::getDeviceFwVersion() {
  qDebug() << "get DeviceCurrent Firmware Version!";
  if (!m_deviceFound) return QStringLiteral("0.0.0.0");
  std::array<char16_t, kVersionBufferUnits> buffer{};
  m_updater->getDeviceFwVer(buffer.data());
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
  if (m_updater->isRunning()) return;
  removeWidget();
  ui->btnCloseApp->hide();
  WidgetUpgrading *page = page_factory::upgradingPage(this, m_isDowngrade);
  m_upgradingPage = page;
  m_layoutContent->insertWidget(0, page);
  page->show();
  qDebug() << "qvx MainWindow::UpdateFirmware!-->Start Burn";
  qDebug() << "qvx firmwarePath->" << m_binPath;
  m_updater->setFirmwareFilePath(m_binPath);
  m_updater->start(QThread::InheritPriority);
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
  m_upgradingPage->onBurnProgressRefresh(m_updater->getBurningProgress());
}

void MainWindow::onUpdateFinished(bool ErrCheck) {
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
  if (m_updater->isRunning()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event) {
  if (watched != ui->labelTitle) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      m_dragStart = static_cast<QMouseEvent *>(event)->pos();
      m_dragging = true;
      return true;
    case QEvent::MouseButtonRelease: m_dragging = false; return true;
    default: return false;
  }
}

void MainWindow::mouseMoveEvent(QMouseEvent *event) {
  if (m_dragging) move(mapToParent(event->pos() - m_dragStart));
}
