/*
 * Fills the form's two version labels with the strings it is given and closes the tool when Leave
 * is clicked; this page has no button that leads on to another page.
 */
#include "widget_latest_version.h"

#include "page_actions.h"
#include "ui_widget_latest_version.h"

WidgetLatestVersion::WidgetLatestVersion(QWidget *parent, MainWindow *window, QString currentVersion,
                                         QString updateVersion)
    : QWidget(parent), ui(new Ui_WidgetLatestVersion), mainWindow(window) {
  ui->setupUi(this);
  // Equal in value, shown as read: 1.2.3.4 and 1.02.3.04 both stay as they are.
  ui->labelCurrentVersion->setText(currentVersion);
  ui->labelLatestVersion->setText(updateVersion);
}

WidgetLatestVersion::~WidgetLatestVersion() { delete ui; }

void WidgetLatestVersion::on_btnLatestVerLeave_clicked() { page_actions::closeTool(mainWindow); }
