// Shown when the device already has the package's version: both versions
// and Quit.
#ifndef KT731N2_WIDGET_LATEST_VERSION_H
#define KT731N2_WIDGET_LATEST_VERSION_H

#include <QString>
#include <QWidget>

class MainWindow;
QT_BEGIN_NAMESPACE
class Ui_WidgetLatestVersion;
QT_END_NAMESPACE

class WidgetLatestVersion : public QWidget {
  Q_OBJECT

 public:
  WidgetLatestVersion(QWidget *parent, MainWindow *window, QString currentVersion, QString updateVersion);
  ~WidgetLatestVersion() override;

 private slots:
  void on_btnLatestVerLeave_clicked();

 private:
  Ui_WidgetLatestVersion *ui;
  MainWindow *mainWindow;
};

#endif  // KT731N2_WIDGET_LATEST_VERSION_H
