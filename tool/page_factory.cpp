// The one spot where pages are made.
#include "page_factory.h"

#include "mainwindow.h"

namespace page_factory {

// Every page is parented to the window, so Qt deletes it with the window if the window has not
// deleted it first; the caller gets the page's own type, not a bare QWidget.
WidgetNoDeviceDetected *noDevicePage(MainWindow *window) { return new WidgetNoDeviceDetected(window, window); }

WidgetSuggestUpgrade *suggestUpgradePage(MainWindow *window, const QString &currentVersion,
                                         const QString &updateVersion) {
  // The version strings go to the page as given; no comparison happens here.
  return new WidgetSuggestUpgrade(window, window, currentVersion, updateVersion);
}

WidgetDowngrade *downgradePage(MainWindow *window, const QString &currentVersion, const QString &updateVersion) {
  return new WidgetDowngrade(window, window, currentVersion, updateVersion);
}

WidgetLatestVersion *latestVersionPage(MainWindow *window, const QString &currentVersion,
                                       const QString &updateVersion) {
  return new WidgetLatestVersion(window, window, currentVersion, updateVersion);
}

WidgetUpgradeConfirm *upgradeConfirmPage(MainWindow *window) { return new WidgetUpgradeConfirm(window, window); }

WidgetUpgrading *upgradingPage(MainWindow *window, bool isDowngrade) {
  // The upgrading page's constructor takes the window once, as both parent and main window, plus
  // the downgrade flag.
  return new WidgetUpgrading(window, isDowngrade);
}

WidgetUpgradeFail *upgradeFailPage(MainWindow *window) { return new WidgetUpgradeFail(window, window); }

WidgetUpgardeSuccess *upgradeSuccessPage(MainWindow *window) { return new WidgetUpgardeSuccess(window, window); }

}  // namespace page_factory
