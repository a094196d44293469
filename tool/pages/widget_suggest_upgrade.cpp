/*
 * Builds the upgrade-offer page: the two version labels take the strings as given, a read-only box
 * holds a fixed note, Leave closes the tool and Continue goes through the shared step to the
 * confirmation or no-device page.
 */
#include "widget_suggest_upgrade.h"

#include "page_actions.h"
#include "ui_widget_suggest_upgrade.h"

WidgetSuggestUpgrade::WidgetSuggestUpgrade(QWidget *parent, MainWindow *window, QString currentVersion,
                                           QString updateVersion)
    : QWidget(parent), ui(new Ui_WidgetSuggestUpgrade), mainWindow(window) {
  ui->setupUi(this);
  // Shown as the library and the package give them; the window compared them.
  ui->labelCurrentVersion->setText(currentVersion);
  ui->labelLatestVersion->setText(updateVersion);
  updateDescribe = ui->plainTextUpdateDescribe;
  // Read-only, like the downgrade page's box.
  updateDescribe->setReadOnly(true);
  updateDescribe->document()->setPlainText(QStringLiteral("Firmware Update"));
}

WidgetSuggestUpgrade::~WidgetSuggestUpgrade() { delete ui; }

void WidgetSuggestUpgrade::on_btnSuggestLeave_clicked() { page_actions::closeTool(mainWindow); }

void WidgetSuggestUpgrade::on_btnSuggestContiue_clicked() { page_actions::continueToConfirmation(mainWindow); }
