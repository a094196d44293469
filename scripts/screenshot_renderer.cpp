// Renders the tool's window, as it shows at start with no device, to a PNG
// file: kt731n2_screenshot <locale name> <output.png> [application folder]
// Run it with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QDebug>
#include <QTemporaryDir>
#include <QTranslator>

#include "mainwindow.h"
#include "startup.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() < 3) {
    qCritical("usage: kt731n2_screenshot <locale name> <output.png> [application folder]");
    return 2;
  }
  const QString localeName = args.at(1);
  QTranslator translator;
  if (!translator.load(translationFileForLocaleName(localeName))) {
    qCritical() << "no translation for" << localeName;
    return 1;
  }
  QCoreApplication::installTranslator(&translator);
  // Fixed 96 DPI: the same picture on every machine.
  QApplication::setFont(applicationFontFor(QApplication::font(), localeName, 96));

  // An empty folder: no package and no library, so the no-device page shows.
  QTemporaryDir emptyFolder;
  const QString folder = args.size() > 3 ? args.at(3) : emptyFolder.path();
  MainWindow window(nullptr, folder);
  window.show();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (!window.grab().save(args.at(2))) {
    qCritical() << "cannot write" << args.at(2);
    return 1;
  }
  return 0;
}
