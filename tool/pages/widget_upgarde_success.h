// Shown after a successful update: the package's version, the request to
// power the system off and on, and OK.
#ifndef KT731N2_WIDGET_UPGARDE_SUCCESS_H
#define KT731N2_WIDGET_UPGARDE_SUCCESS_H

#include <QWidget>

class MainWindow;
QT_BEGIN_NAMESPACE
class Ui_WidgetUpgardeSuccess;
QT_END_NAMESPACE

class WidgetUpgardeSuccess : public QWidget {
  Q_OBJECT

 public:
  WidgetUpgardeSuccess(QWidget *parent, MainWindow *window);
  ~WidgetUpgardeSuccess() override;

 private slots:
  void on_btnUpgradeSuccessLeave_clicked();

 private:
  Ui_WidgetUpgardeSuccess *ui;
  MainWindow *mainWindow;
};

#endif  // KT731N2_WIDGET_UPGARDE_SUCCESS_H
