// The one spot where pages are made.
#include "page_factory.h"

#include "mainwindow.h"
#include "pages/widget_downgrade.h"
#include "pages/widget_latest_version.h"
#include "pages/widget_no_device_detected.h"
#include "pages/widget_suggest_upgrade.h"
#include "pages/widget_upgarde_success.h"
#include "pages/widget_upgrade_confirm.h"
#include "pages/widget_upgrade_fail.h"
#include "pages/widget_upgrading.h"

namespace page_factory {

QWidget *noDevicePage(MainWindow *window) { return new WidgetNoDeviceDetected(window, window); }

QWidget *suggestUpgradePage(MainWindow *window, const QString &currentVersion, const QString &updateVersion) {
  return new WidgetSuggestUpgrade(window, window, currentVersion, updateVersion);
}

QWidget *downgradePage(MainWindow *window, const QString &currentVersion, const QString &updateVersion) {
  return new WidgetDowngrade(window, window, currentVersion, updateVersion);
}

QWidget *latestVersionPage(MainWindow *window, const QString &currentVersion, const QString &updateVersion) {
  return new WidgetLatestVersion(window, window, currentVersion, updateVersion);
}

QWidget *upgradeConfirmPage(MainWindow *window) { return new WidgetUpgradeConfirm(window, window); }

QWidget *upgradingPage(MainWindow *window, bool isDowngrade) { return new WidgetUpgrading(window, isDowngrade); }

QWidget *upgradeFailPage(MainWindow *window) { return new WidgetUpgradeFail(window, window); }

QWidget *upgradeSuccessPage(MainWindow *window) { return new WidgetUpgardeSuccess(window, window); }

void refreshProgress(QWidget *upgradingPage, int percent) {
  static_cast<WidgetUpgrading *>(upgradingPage)->onBurnProgressRefresh(percent);
}

}  // namespace page_factory
