// The one place where the main window's pages are made. Each function builds
// the page for `window` (parent and main window are both the window) and
// returns it; the window adds it to its content layout.
#ifndef KT731N2_PAGE_FACTORY_H
#define KT731N2_PAGE_FACTORY_H

class MainWindow;
class QString;
class QWidget;

namespace page_factory {

QWidget *noDevicePage(MainWindow *window);
QWidget *suggestUpgradePage(MainWindow *window, const QString &currentVersion,
                            const QString &updateVersion);
QWidget *downgradePage(MainWindow *window, const QString &currentVersion,
                       const QString &updateVersion);
QWidget *latestVersionPage(MainWindow *window, const QString &currentVersion,
                           const QString &updateVersion);
QWidget *upgradeConfirmPage(MainWindow *window);
QWidget *upgradingPage(MainWindow *window, bool isDowngrade);
QWidget *upgradeFailPage(MainWindow *window);
QWidget *upgradeSuccessPage(MainWindow *window);

// Hands a progress percentage to a page made by upgradingPage
// (WidgetUpgrading::onBurnProgressRefresh).
void refreshProgress(QWidget *upgradingPage, int percent);

}  // namespace page_factory

#endif  // KT731N2_PAGE_FACTORY_H
