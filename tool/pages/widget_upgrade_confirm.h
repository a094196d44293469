// The last page before the update: what to mind while it runs, Quit and
// Begin Update.
#ifndef KT731N2_WIDGET_UPGRADE_CONFIRM_H
#define KT731N2_WIDGET_UPGRADE_CONFIRM_H

#include <QWidget>

class MainWindow;
QT_BEGIN_NAMESPACE
class Ui_WidgetUpgradeConfirm;
QT_END_NAMESPACE

class WidgetUpgradeConfirm : public QWidget {
  Q_OBJECT

 public:
  WidgetUpgradeConfirm(QWidget *parent, MainWindow *window);
  ~WidgetUpgradeConfirm() override;

 private slots:
  void on_btnUpgradConfirmLeave_clicked();
  void on_btnUpgradConfirmStartUpgrade_clicked();

 private:
  Ui_WidgetUpgradeConfirm *ui;
  MainWindow *mainWindow;
};

#endif  // KT731N2_WIDGET_UPGRADE_CONFIRM_H
