// Shown when the update failed: where to find help (the FAQ and the support
// contact, opened in the browser) and OK.
#ifndef KT731N2_WIDGET_UPGRADE_FAIL_H
#define KT731N2_WIDGET_UPGRADE_FAIL_H

#include <QWidget>

class MainWindow;
QT_BEGIN_NAMESPACE
class Ui_WidgetUpgradeFail;
QT_END_NAMESPACE

class WidgetUpgradeFail : public QWidget {
  Q_OBJECT

 public:
  WidgetUpgradeFail(QWidget *parent, MainWindow *window);
  ~WidgetUpgradeFail() override;

 private slots:
  void on_btnUpgradeFailConfirm_clicked();
  void on_btnFAQ_clicked();
  void on_btnCustomerService_clicked();

 private:
  Ui_WidgetUpgradeFail *ui;
  MainWindow *mainWindow;
};

#endif  // KT731N2_WIDGET_UPGRADE_FAIL_H
