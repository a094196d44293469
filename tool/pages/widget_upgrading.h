// Shown while the update runs: the bar, the percentage and a rough count of
// the minutes left. The main window feeds it; at 100 it hands over to the
// success page.
#ifndef KT731N2_WIDGET_UPGRADING_H
#define KT731N2_WIDGET_UPGRADING_H

#include <QWidget>

class MainWindow;
class QLabel;
class QProgressBar;
QT_BEGIN_NAMESPACE
class Ui_WidgetUpgrading;
QT_END_NAMESPACE

class WidgetUpgrading : public QWidget {
  Q_OBJECT

 public:
  WidgetUpgrading(MainWindow *parent, bool downgrade);
  ~WidgetUpgrading() override;

  // Whether this run puts an older firmware on; the page looks the same.
  bool isDowngradeUpdate() const { return isDowngrade; }

  // Minutes shown for a progress value: 2 below 50, 0 at 99, else 1.
  static int minutesRemaining(int progressRate);

 public slots:
  void onBurnProgressRefresh(int progressRate);

 private:
  MainWindow *mainWindow;
  Ui_WidgetUpgrading *ui;
  QProgressBar *progressBar;
  QLabel *percentLabel;
  QLabel *minutesLabel;
  QLabel *describeLabel;
  bool isDowngrade;
  int progress = 0;
  // Set once the success page has replaced this one: from then on nothing
  // may ask for it again (the poll and the worker's end both bring 100).
  bool handedOver = false;
};

#endif  // KT731N2_WIDGET_UPGRADING_H
