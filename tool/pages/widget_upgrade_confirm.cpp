/*
 * Sets up the confirmation form with no data of its own; Leave closes the tool, and Begin Update
 * checks the window's last probe result once more before starting the update, falling back to the
 * no-device page.
 */
#include "widget_upgrade_confirm.h"

#include "mainwindow.h"
#include "page_actions.h"
#include "ui_widget_upgrade_confirm.h"

WidgetUpgradeConfirm::WidgetUpgradeConfirm(QWidget *parent, MainWindow *window)
    : QWidget(parent), ui(new Ui_WidgetUpgradeConfirm), mainWindow(window) {
  ui->setupUi(this);
}

WidgetUpgradeConfirm::~WidgetUpgradeConfirm() { delete ui; }

void WidgetUpgradeConfirm::on_btnUpgradConfirmLeave_clicked() { page_actions::closeTool(mainWindow); }

void WidgetUpgradeConfirm::on_btnUpgradConfirmStartUpgrade_clicked() {
  // Either call replaces this page (deleted later): touch no member after it.
  if (mainWindow->isDeviceFound()) {
    mainWindow->UpdateFirmware();
  } else {
    mainWindow->showNoDevicePage();
  }
}
