// Shown when the device's firmware is older than the package's: both
// versions, Quit and Continue (to the confirmation page).
#ifndef KT731N2_WIDGET_SUGGEST_UPGRADE_H
#define KT731N2_WIDGET_SUGGEST_UPGRADE_H

#include <QString>
#include <QWidget>

class MainWindow;
class QPlainTextEdit;
QT_BEGIN_NAMESPACE
class Ui_WidgetSuggestUpgrade;
QT_END_NAMESPACE

class WidgetSuggestUpgrade : public QWidget {
  Q_OBJECT

 public:
  WidgetSuggestUpgrade(QWidget *parent, MainWindow *window, QString currentVersion, QString updateVersion);
  ~WidgetSuggestUpgrade() override;

 private slots:
  void on_btnSuggestLeave_clicked();
  void on_btnSuggestContiue_clicked();

 private:
  Ui_WidgetSuggestUpgrade *ui;
  MainWindow *mainWindow;
  // The notes box; zero pixels high, so its text never shows.
  QPlainTextEdit *updateDescribe;
};

#endif  // KT731N2_WIDGET_SUGGEST_UPGRADE_H
