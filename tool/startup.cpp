/*
 * Runs the tool at most once at a time per temporary folder and sets it up from the system locale.
 * runTool takes a lock file and, if another process holds it, shows an English warning and returns
 * 1. Otherwise it installs the translation chosen from the locale table and sets the application
 * font from the locale and the screen's horizontal DPI. It then shows the main window and runs the
 * event loop. The translation and font come before the window is built, so its widgets pick up
 * both.
 */
#include "startup.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QDir>
#include <QLocale>
#include <QLockFile>
#include <QMessageBox>
#include <QTranslator>
#include <iterator>

#include "mainwindow.h"

namespace {

// One row of the table: an exact locale name and the resource path of its translation.
struct LocaleTranslation {
  const char *localeName;
  const char *resource;
};

// Compared in order, case-sensitively and in full; the first equal row wins.
constexpr LocaleTranslation kLocaleTranslationTable[] = {
    {"pt_BR", ":/languages/kt731n2_br.qm"}, {"zh_CN", ":/languages/kt731n2_cn.qm"},
    {"cs_CZ", ":/languages/kt731n2_cz.qm"}, {"de_DE", ":/languages/kt731n2_de.qm"},
    {"es_ES", ":/languages/kt731n2_es.qm"}, {"fr_FR", ":/languages/kt731n2_fr.qm"},
    {"hu_HU", ":/languages/kt731n2_hu.qm"}, {"it_IT", ":/languages/kt731n2_it.qm"},
    {"ja_JP", ":/languages/kt731n2_jp.qm"}, {"ko_KR", ":/languages/kt731n2_kr.qm"},
    {"nl_NL", ":/languages/kt731n2_nl.qm"}, {"pl_PL", ":/languages/kt731n2_pl.qm"},
    {"ru_RU", ":/languages/kt731n2_ru.qm"}, {"zh_TW", ":/languages/kt731n2_tw.qm"},
};
// Used for every locale name with no row in the table, not only for English locales.
constexpr char kEnglishTranslation[] = ":/languages/kt731n2_us.qm";

// Divided by the logical DPI, this gives the point size: 96 DPI gives 864 / 96 = 9 points, and a
// higher DPI gives a smaller point size.
constexpr int kFontDpiNumerator = 864;  // 9 points at 96 DPI

}  // namespace

// A linear scan of the rows. An empty or unknown name falls through to English.
QString translationFileForLocaleName(const QString &localeName) {
  for (const auto &row : kLocaleTranslationTable) {
    if (localeName == QLatin1String(row.localeName)) return QString::fromLatin1(row.resource);
  }
  return QString::fromLatin1(kEnglishTranslation);
}

QString translationFileForLocale() { return translationFileForLocaleName(QLocale::system().name()); }

QFont applicationFontFor(const QFont &base, const QString &localeName, int logicalDpiX) {
  QFont font = base;
  // Only zh_TW gets the Traditional-Chinese family; every other name gets Arial, whatever family
  // `base` had.
  font.setFamily(localeName == QLatin1String("zh_TW") ? QStringLiteral(u"微軟正黑體") : QStringLiteral("Arial"));
  // A screen that reports no DPI keeps the default size rather than dividing by 0.
  if (logicalDpiX > 0) font.setPointSizeF(kFontDpiNumerator / logicalDpiX);
  return font;
}

int runTool(QApplication &app) {
  // The lock lives on the stack, so it stays held until runTool returns, after the event loop
  // ends.
  QLockFile lock(QDir::temp().absoluteFilePath(QLatin1String(kInstanceLockName)));
  // Waits up to 100 ms for another holder to let go before giving up.
  if (!lock.tryLock(100)) {
    auto *box = new QMessageBox;
    box->setIcon(QMessageBox::Warning);
    box->setText(
        QStringLiteral("The application is already running.\nAllowed to run only one instance of the application."));
    box->exec();
    delete box;
    return 1;
  }

  // A failed load is ignored: the empty translator is still installed and the texts stay
  // untranslated.
  QTranslator translator;
  (void)translator.load(translationFileForLocale(), QString(), QString(), QString());
  QCoreApplication::installTranslator(&translator);

  QApplication::setFont(
      applicationFontFor(QApplication::font(), QLocale::system().name(), QApplication::desktop()->logicalDpiX()));

  MainWindow window;
  window.show();
  // The window and then the lock are destroyed after exec returns its exit code.
  return app.exec();
}
