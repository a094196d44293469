/*
 * Sets the page's title and two description labels from translation keys, then offers three
 * actions: Leave closes the main window, Re-detect asks the window to probe again and then show
 * its version page, and the help button opens the FAQ link in the desktop browser.
 */
#include "widget_no_device_detected.h"

#include <QDesktopServices>
#include <QUrl>

#include "mainwindow.h"
#include "support_links.h"
#include "ui_widget_no_device_detected.h"

WidgetNoDeviceDetected::WidgetNoDeviceDetected(QWidget *parent, MainWindow *window)
    : QWidget(parent), ui(new Ui_WidgetNoDeviceDetected), mainWindow(window) {
  ui->setupUi(this);
  ui->labelStateMessage->setText(tr("LAB_NON_DECT_TITLE"));
  ui->labelDescribe_1->setText(tr("LAB_NON_DECT_DES"));
  ui->labelDescribe_2->setText(tr("LAB_NON_DECT_DES_2"));
}

WidgetNoDeviceDetected::~WidgetNoDeviceDetected() { delete ui; }

void WidgetNoDeviceDetected::on_btnNoDeviceLeave_clicked() { mainWindow->close(); }

void WidgetNoDeviceDetected::on_btnNoDeviceReDetect_clicked() {
  mainWindow->detectDevice();
  // Replaces this page (deleted later): touch no member after this call.
  mainWindow->showVersionPage();
}

void WidgetNoDeviceDetected::on_btnStillHavingProblems_clicked() {
  QDesktopServices::openUrl(QUrl(QString::fromLatin1(kSupportFaqUrl)));
}
