// The tool's only top-level window: a frameless 630 x 411 window with its own
// title bar, showing one page at a time in its content area.
//
// Pages are made in one spot, tool/page_factory.cpp (namespace page_factory,
// declared in tool/page_factory.h), which hands each back as its own type.
//
// Page constructors as the window calls them (parent and main window are
// both the window itself):
//   WidgetNoDeviceDetected(QWidget *parent, MainWindow *mainWindow)
//   WidgetSuggestUpgrade(QWidget *parent, MainWindow *mainWindow,
//                        QString currentVersion, QString updateVersion)
//   WidgetDowngrade(QWidget *, MainWindow *, QString, QString)      (same)
//   WidgetLatestVersion(QWidget *, MainWindow *, QString, QString)  (same)
//   WidgetUpgradeConfirm(QWidget *parent, MainWindow *mainWindow)
//   WidgetUpgradeFail(QWidget *parent, MainWindow *mainWindow)
//   WidgetUpgardeSuccess(QWidget *parent, MainWindow *mainWindow)
//   WidgetUpgrading(MainWindow *parent, bool isDowngrade)
//     with the public slot onBurnProgressRefresh(int percent)
#ifndef KT731N2_MAINWINDOW_H
#define KT731N2_MAINWINDOW_H

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "firmware_updater.h"

QT_BEGIN_NAMESPACE
class QVBoxLayout;
class Ui_MainWindow;
QT_END_NAMESPACE
class WidgetUpgrading;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget *parent = nullptr);
  // As above, with the folder that holds FW/ and the library given instead of
  // the program's own folder (tests and the screenshot renderer).
  MainWindow(QWidget *parent, const QString &applicationFolder);
  ~MainWindow() override;

  // --- Operations the pages call -------------------------------------------
  // Re-runs the package/library/firmware check and the device probe; the
  // caller then calls showVersionPage.
  void detectDevice();
  // The page choice: no-device page without a device, else the upgrade-offer,
  // downgrade or latest-version page by comparing the versions.
  void showVersionPage();
  // Result of the last device probe (does not probe again).
  bool isDeviceFound() const;
  void showNoDevicePage();
  void showUpgradeConfirmPage();
  // Replaces the page by the progress page and starts the update worker.
  void UpdateFirmware();
  void showUpgradeSuccessPage();
  void showUpgradeFailPage();
  // The package's FW_VERSION as read from ToolSetting.ini.
  QString getIniFwVersion();
  // close() (QWidget) ends the tool; refused while the update worker runs.

  // Numeric value of a "a.b.c.d" version text: ((a*100+b)*100+c)*100+d.
  // Computed in 64 bits so that large fields cannot overflow.
  static qint64 versionValue(const QString &version);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

 private slots:
  void on_btnCloseApp_clicked();
  void removeWidget();
  void onProgressUpdate();
  void onUpdateFinished(bool ErrCheck);

 private:
  friend class MainWindowTest;

  // Reads ToolSetting.ini, loads the library and looks for the firmware file.
  void checkToolSetting();
  void probeDevice();
  QString getDeviceFwVersion();
  // Replaces the shown page by the one `makePage` builds.
  template <typename Page>
  void showPage(Page *(*makePage)(MainWindow *window));

  const QString m_appFolder;
  // The progress page of the running update; null once it has been replaced.
  QPointer<WidgetUpgrading> m_upgradingPage;
  QString m_IniFW_VERSION;
  QString m_binPath;
  QString m_deviceFwVersion = QStringLiteral("0.0.0.0");
  bool m_deviceFound = false;
  // Configuration, library and firmware file all found by the last check;
  // without them no update can succeed, so the no-device page stays.
  bool m_packageReady = false;
  Ui_MainWindow *ui = nullptr;
  QVBoxLayout *m_layoutContent = nullptr;
  bool m_isDowngrade = false;
  QPoint m_dragStart;
  bool m_dragging = false;
  FirmwareUpdater m_updater;
  QTimer m_progressTimer;
};

#endif  // KT731N2_MAINWINDOW_H
