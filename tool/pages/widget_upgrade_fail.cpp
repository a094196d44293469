/*
 * Sets up the failure form; OK closes the tool, and the FAQ and customer-service buttons each hand
 * a fixed support link to QDesktopServices, leaving this page in place.
 */
#include "widget_upgrade_fail.h"

#include <QDesktopServices>
#include <QUrl>

#include "page_actions.h"
#include "support_links.h"
#include "ui_widget_upgrade_fail.h"

WidgetUpgradeFail::WidgetUpgradeFail(QWidget *parent, MainWindow *window)
    : QWidget(parent), ui(new Ui_WidgetUpgradeFail), mainWindow(window) {
  ui->setupUi(this);
}

WidgetUpgradeFail::~WidgetUpgradeFail() { delete ui; }

void WidgetUpgradeFail::on_btnUpgradeFailConfirm_clicked() { page_actions::closeTool(mainWindow); }

// Without a browser nothing happens; the page stays as it is.
void WidgetUpgradeFail::on_btnFAQ_clicked() { QDesktopServices::openUrl(QUrl(QString::fromLatin1(kSupportFaqUrl))); }

void WidgetUpgradeFail::on_btnCustomerService_clicked() {
  // Same as the FAQ button, with the contact link.
  QDesktopServices::openUrl(QUrl(QString::fromLatin1(kSupportContactUrl)));
}
