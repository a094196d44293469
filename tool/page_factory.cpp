// The one spot where pages are made. The pages other than the no-device page
// are PLACEHOLDERS until their real classes land in tool/pages/: each is a
// plain page carrying the real class's object name (and, for the version and
// progress pages, the labels the real page fills), so the page flow can run.
// To swap in a real page: include its header here and construct it in the
// matching function; refreshProgress then calls
// WidgetUpgrading::onBurnProgressRefresh.
#include "page_factory.h"

#include <QLabel>
#include <QVariant>
#include <QVBoxLayout>

#include "mainwindow.h"
#include "pages/widget_no_device_detected.h"

namespace {

class PlaceholderPage : public QWidget {
 public:
  PlaceholderPage(MainWindow *window, const QString &pageClass) : QWidget(window), m_window(window) {
    setObjectName(pageClass);
    resize(626, 370);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(pageClass, this);
    title->setStyleSheet(QStringLiteral("color:rgb(230,230,230);font-size:18px;"));
    layout->addWidget(title);
  }

  QLabel *addLabel(const QString &objectName, const QString &text) {
    auto *label = new QLabel(text, this);
    label->setObjectName(objectName);
    label->setStyleSheet(QStringLiteral("color:rgb(230,230,230);font-size:14px;"));
    layout()->addWidget(label);
    return label;
  }

  MainWindow *mainWindow() const { return m_window; }

 private:
  MainWindow *m_window;
};

QWidget *versionPage(MainWindow *window, const QString &pageClass, const QString &currentVersion,
                     const QString &updateVersion) {
  auto *page = new PlaceholderPage(window, pageClass);
  page->addLabel(QStringLiteral("labelCurrentVersion"), currentVersion);
  page->addLabel(QStringLiteral("labelLatestVersion"), updateVersion);
  return page;
}

}  // namespace

namespace page_factory {

QWidget *noDevicePage(MainWindow *window) { return new WidgetNoDeviceDetected(window, window); }

QWidget *suggestUpgradePage(MainWindow *window, const QString &currentVersion, const QString &updateVersion) {
  return versionPage(window, QStringLiteral("WidgetSuggestUpgrade"), currentVersion, updateVersion);
}

QWidget *downgradePage(MainWindow *window, const QString &currentVersion, const QString &updateVersion) {
  return versionPage(window, QStringLiteral("WidgetDowngrade"), currentVersion, updateVersion);
}

QWidget *latestVersionPage(MainWindow *window, const QString &currentVersion, const QString &updateVersion) {
  return versionPage(window, QStringLiteral("WidgetLatestVersion"), currentVersion, updateVersion);
}

QWidget *upgradeConfirmPage(MainWindow *window) {
  return new PlaceholderPage(window, QStringLiteral("WidgetUpgradeConfirm"));
}

QWidget *upgradingPage(MainWindow *window, bool isDowngrade) {
  auto *page = new PlaceholderPage(window, QStringLiteral("WidgetUpgrading"));
  page->addLabel(QStringLiteral("labelPercentage"), QStringLiteral("0%"));
  page->setProperty("isDowngrade", isDowngrade);
  return page;
}

QWidget *upgradeFailPage(MainWindow *window) {
  return new PlaceholderPage(window, QStringLiteral("WidgetUpgradeFail"));
}

QWidget *upgradeSuccessPage(MainWindow *window) {
  return new PlaceholderPage(window, QStringLiteral("WidgetUpgardeSuccess"));
}

void refreshProgress(QWidget *upgradingPage, int percent) {
  auto *page = static_cast<PlaceholderPage *>(upgradingPage);
  page->findChild<QLabel *>(QStringLiteral("labelPercentage"))->setText(QString::number(percent) + '%');
  if (percent == 100) page->mainWindow()->showUpgradeSuccessPage();
}

}  // namespace page_factory
