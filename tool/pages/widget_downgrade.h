// Shown when the device's firmware is newer than the package's: warns that
// going on puts the older firmware on, shows both versions (the package's in
// red), Quit and Continue (to the confirmation page).
#ifndef KT731N2_WIDGET_DOWNGRADE_H
#define KT731N2_WIDGET_DOWNGRADE_H

#include <QString>
#include <QWidget>

class MainWindow;
class QLabel;
class QPlainTextEdit;
QT_BEGIN_NAMESPACE
class Ui_WidgetDowngrade;
QT_END_NAMESPACE

class WidgetDowngrade : public QWidget {
  Q_OBJECT

 public:
  WidgetDowngrade(QWidget *parent, MainWindow *window, QString currentVersion, QString updateVersion);
  ~WidgetDowngrade() override;

 private slots:
  void on_btnDowngradeLeave_clicked();
  void on_btnDowngradeContinue_clicked();

 private:
  Ui_WidgetDowngrade *ui;
  MainWindow *mainWindow;
  QLabel *currentVersionLabel;
  QLabel *updateVersionLabel;
  // The notes box; zero pixels high, so its text never shows.
  QPlainTextEdit *notesBox;
};

#endif  // KT731N2_WIDGET_DOWNGRADE_H
