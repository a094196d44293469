// The one place where the main window's pages are made. Each function builds
// the page for `window` (parent and main window are both the window) and
// returns it as its own type; the window adds it to its content layout.
#ifndef KT731N2_PAGE_FACTORY_H
#define KT731N2_PAGE_FACTORY_H

#include "pages/widget_downgrade.h"
#include "pages/widget_latest_version.h"
#include "pages/widget_no_device_detected.h"
#include "pages/widget_suggest_upgrade.h"
#include "pages/widget_upgarde_success.h"
#include "pages/widget_upgrade_confirm.h"
#include "pages/widget_upgrade_fail.h"
#include "pages/widget_upgrading.h"

class MainWindow;
class QString;

namespace page_factory {

WidgetNoDeviceDetected *noDevicePage(MainWindow *window);
WidgetSuggestUpgrade *suggestUpgradePage(MainWindow *window, const QString &currentVersion,
                                         const QString &updateVersion);
WidgetDowngrade *downgradePage(MainWindow *window, const QString &currentVersion, const QString &updateVersion);
WidgetLatestVersion *latestVersionPage(MainWindow *window, const QString &currentVersion, const QString &updateVersion);
WidgetUpgradeConfirm *upgradeConfirmPage(MainWindow *window);
WidgetUpgrading *upgradingPage(MainWindow *window, bool isDowngrade);
WidgetUpgradeFail *upgradeFailPage(MainWindow *window);
WidgetUpgardeSuccess *upgradeSuccessPage(MainWindow *window);

}  // namespace page_factory

#endif  // KT731N2_PAGE_FACTORY_H
