// Renders every page of the tool, inside its window, to PNG files:
//   kt731n2_page_renderer <locale name> <output folder>
// Run it with QT_QPA_PLATFORM=offscreen (scripts/render-pages.sh does).
// The pages show a package of version 1.0.0.5; the version pages a device of
// 1.0.0.1 (offer), 1.0.0.5 (latest) and 1.2.0.0 (downgrade); the progress page
// 42 %.
#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QVBoxLayout>
#include <functional>
#include <utility>
#include <vector>

#include "mainwindow.h"
#include "page_factory.h"
#include "startup.h"

namespace {

const QString kPackageVersion = QStringLiteral("1.0.0.5");

// A folder with only the package configuration: the window reads the
// package's version and, finding no library, starts on the no-device page.
bool writeConfiguration(const QString &folder) {
  if (!QDir(folder).mkpath(QStringLiteral("FW"))) return false;
  QFile ini(folder + QStringLiteral("/FW/ToolSetting.ini"));
  if (!ini.open(QIODevice::WriteOnly)) return false;
  ini.write("[KT900]\nFW_VERSION=" + kPackageVersion.toUtf8() + "\nFW_FileName=KT900_main.bin\n");
  return true;
}

void runPendingEvents() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Shows `page` in place of the window's page, as the window's page switch does.
void showPage(MainWindow &window, QWidget *page) {
  QMetaObject::invokeMethod(&window, "removeWidget");
  window.findChild<QVBoxLayout *>(QStringLiteral("layoutContent"))->addWidget(page);
}

}  // namespace

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() != 3) {
    qCritical("usage: kt731n2_page_renderer <locale name> <output folder>");
    return 2;
  }
  const QString localeName = args.at(1);
  const QString outFolder = args.at(2);
  QTranslator translator;
  if (!translator.load(translationFileForLocaleName(localeName))) {
    qCritical() << "no translation for" << localeName;
    return 1;
  }
  QCoreApplication::installTranslator(&translator);
  QApplication::setFont(applicationFontFor(QApplication::font(), localeName, 96));  // the same picture everywhere

  QTemporaryDir folder;
  if (!folder.isValid() || !writeConfiguration(folder.path()) || !QDir().mkpath(outFolder)) {
    qCritical("cannot prepare the folders");
    return 1;
  }
  MainWindow window(nullptr, folder.path());
  window.show();
  auto *closeApp = window.findChild<QPushButton *>(QStringLiteral("btnCloseApp"));

  using Shot = std::pair<const char *, std::function<void()>>;
  const std::vector<Shot> shots = {
      {"01-no-device", [] {}},
      {"02-upgrade-offer",
       [&] {
         showPage(window, page_factory::suggestUpgradePage(&window, QStringLiteral("1.0.0.1"), kPackageVersion));
       }},
      {"03-latest-version",
       [&] { showPage(window, page_factory::latestVersionPage(&window, kPackageVersion, kPackageVersion)); }},
      {"04-downgrade",
       [&] { showPage(window, page_factory::downgradePage(&window, QStringLiteral("1.2.0.0"), kPackageVersion)); }},
      {"05-confirmation", [&] { window.showUpgradeConfirmPage(); }},
      {"06-progress",
       [&] {
         WidgetUpgrading *page = page_factory::upgradingPage(&window, false);
         showPage(window, page);
         closeApp->hide();  // as while an update runs
         page->onBurnProgressRefresh(42);
       }},
      {"07-failure", [&] { window.showUpgradeFailPage(); }},
      {"08-success", [&] { window.showUpgradeSuccessPage(); }},
  };
  for (const auto &[name, show] : shots) {
    show();
    runPendingEvents();
    const QString file = outFolder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
    if (!window.grab().save(file)) {
      qCritical() << "cannot write" << file;
      return 1;
    }
  }
  return 0;
}
