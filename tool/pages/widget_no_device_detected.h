// Shown when no device answered the probe or the package, the library or the
// firmware file is missing: what to check, Quit, Refresh and a FAQ link.
#ifndef KT731N2_WIDGET_NO_DEVICE_DETECTED_H
#define KT731N2_WIDGET_NO_DEVICE_DETECTED_H

#include <QWidget>

class MainWindow;
QT_BEGIN_NAMESPACE
class Ui_WidgetNoDeviceDetected;
QT_END_NAMESPACE

class WidgetNoDeviceDetected : public QWidget {
  Q_OBJECT

 public:
  WidgetNoDeviceDetected(QWidget *parent, MainWindow *window);
  ~WidgetNoDeviceDetected() override;

 private slots:
  void on_btnNoDeviceLeave_clicked();
  void on_btnNoDeviceReDetect_clicked();
  void on_btnStillHavingProblems_clicked();

 private:
  Ui_WidgetNoDeviceDetected *ui;
  MainWindow *mainWindow;
};

#endif  // KT731N2_WIDGET_NO_DEVICE_DETECTED_H
