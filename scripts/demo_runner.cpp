// Runs the tool's window on a demo folder and clicks through the update as a
// user would, saving a picture of every page it reaches:
//   kt731n2_demo_runner <demo folder> <screenshot folder>
// The demo folder is laid out like an installed tool: the library beside it
// and FW/ToolSetting.ini with the images. Used by scripts/demo.sh where no
// display is at hand (under Xvfb); the product tool has no such automation.
//
// Prints one line per page ("page <class> -> <picture>") and ends with the
// outcome; exits 0 when the update ended on the success page.
#include <QApplication>
#include <QDesktopWidget>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>
#include <map>

#include "mainwindow.h"
#include "startup.h"

namespace {

// How long each page stays up before the runner clicks on, so that a viewer
// of the screen can follow.
constexpr int kDwellMs = 1500;
constexpr int kTickMs = 100;

// The button the runner presses on each page; the last pages end the tool.
const std::map<QString, QString> kNextButton = {
    {QStringLiteral("WidgetSuggestUpgrade"), QStringLiteral("btnSuggestContiue")},
    {QStringLiteral("WidgetDowngrade"), QStringLiteral("btnDowngradeContinue")},
    {QStringLiteral("WidgetUpgradeConfirm"), QStringLiteral("btnUpgradConfirmStartUpgrade")},
    {QStringLiteral("WidgetLatestVersion"), QStringLiteral("btnLatestVerLeave")},
    {QStringLiteral("WidgetNoDeviceDetected"), QStringLiteral("btnNoDeviceLeave")},
    {QStringLiteral("WidgetUpgradeFail"), QStringLiteral("btnUpgradeFailConfirm")},
    {QStringLiteral("WidgetUpgardeSuccess"), QStringLiteral("btnUpgradeSuccessLeave")},
};

QWidget *shownPage(MainWindow &window) {
  auto *content = window.findChild<QWidget *>(QStringLiteral("widgetContent"));
  for (QWidget *page : content->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!page->isHidden()) return page;
  }
  return nullptr;
}

class Runner : public QObject {
 public:
  Runner(MainWindow &window, QString shotFolder) : m_window(window), m_shotFolder(std::move(shotFolder)) {
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    m_timer.start(kTickMs);
  }

  QString lastPage() const { return m_lastPage; }

 private:
  void tick() {
    QWidget *page = shownPage(m_window);
    if (page == nullptr || noteNewPage(page)) return;
    const QString name = page->objectName();
    if (name == QLatin1String("WidgetUpgrading")) {
      // One more picture once the update is half done.
      auto *percent = page->findChild<QLabel *>(QStringLiteral("labelPercentage"));
      if (!m_halfwayShot && percent != nullptr && percent->text().chopped(1).toInt() >= 50) {
        m_halfwayShot = true;
        save(name + QStringLiteral("-halfway"));
      }
      return;
    }
    const auto next = kNextButton.find(name);
    if (next == kNextButton.end() || m_shownSince.elapsed() < kDwellMs) return;
    auto *button = page->findChild<QPushButton *>(next->second);
    QTextStream(stdout) << "click " << next->second << Qt::endl;
    QTest::mouseClick(button, Qt::LeftButton);
    // The progress page is up at once, before the update's end can replace it.
    if (QWidget *shown = shownPage(m_window)) noteNewPage(shown);
  }

  // Takes the picture of a page seen for the first time.
  bool noteNewPage(QWidget *page) {
    if (page->objectName() == m_lastPage) return false;
    m_lastPage = page->objectName();
    m_shownSince.start();
    m_halfwayShot = false;
    save(m_lastPage);
    return true;
  }

  void save(const QString &name) {
    const QString file =
        QStringLiteral("%1/%2-%3.png").arg(m_shotFolder).arg(++m_shots, 2, 10, QLatin1Char('0')).arg(name);
    const bool saved = m_window.grab().save(file);
    QTextStream(stdout) << "page " << name << " -> " << (saved ? file : QStringLiteral("(not saved)")) << Qt::endl;
  }

  MainWindow &m_window;
  const QString m_shotFolder;
  QTimer m_timer;
  QElapsedTimer m_shownSince;
  QString m_lastPage;
  bool m_halfwayShot = false;
  int m_shots = 0;
};

}  // namespace

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() != 3) {
    qCritical("usage: kt731n2_demo_runner <demo folder> <screenshot folder>");
    return 2;
  }
  if (!QDir().mkpath(args.at(2))) {
    qCritical("cannot create the screenshot folder");
    return 1;
  }
  // As the tool starts: the translation of the system locale and its font.
  QTranslator translator;
  if (translator.load(translationFileForLocale())) QCoreApplication::installTranslator(&translator);
  QApplication::setFont(
      applicationFontFor(QApplication::font(), QLocale::system().name(), QApplication::desktop()->logicalDpiX()));

  MainWindow window(nullptr, QDir(args.at(1)).absolutePath());
  window.show();
  Runner runner(window, QDir(args.at(2)).absolutePath());
  app.exec();
  const bool succeeded = runner.lastPage() == QLatin1String("WidgetUpgardeSuccess");
  QTextStream(stdout) << "outcome: " << (succeeded ? "update succeeded" : "ended on " + runner.lastPage()) << Qt::endl;
  return succeeded ? 0 : 1;
}
