#include "widget_upgarde_success.h"

#include "mainwindow.h"
#include "page_actions.h"
#include "ui_widget_upgarde_success.h"

WidgetUpgardeSuccess::WidgetUpgardeSuccess(QWidget *parent, MainWindow *window)
    : QWidget(parent), ui(new Ui_WidgetUpgardeSuccess), mainWindow(window) {
  ui->setupUi(this);
  // The package's version as the window read it, not one read back from the
  // device: after a downgrade it is the older one.
  ui->labelCurrentVersion->setText(mainWindow->getIniFwVersion());
}

WidgetUpgardeSuccess::~WidgetUpgardeSuccess() { delete ui; }

void WidgetUpgardeSuccess::on_btnUpgradeSuccessLeave_clicked() { page_actions::closeTool(mainWindow); }
