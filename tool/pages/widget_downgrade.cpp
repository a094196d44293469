/*
 * Builds the downgrade page from its form, puts the two version strings into their labels and a
 * fixed note into a read-only box, and sends Leave to closing the tool and Continue to the shared
 * step that picks the confirmation or no-device page.
 */
#include "widget_downgrade.h"

#include "page_actions.h"
#include "ui_widget_downgrade.h"

WidgetDowngrade::WidgetDowngrade(QWidget *parent, MainWindow *window, QString currentVersion, QString updateVersion)
    : QWidget(parent), ui(new Ui_WidgetDowngrade), mainWindow(window) {
  ui->setupUi(this);
  currentVersionLabel = ui->labelCurrentVersion;
  updateVersionLabel = ui->labelLatestVersion;
  notesBox = ui->plainTextUpgradeDescribe;
  // Read-only keeps the fixed note from being edited.
  notesBox->setReadOnly(true);
  // Shown as the library and the package give them; the window compared them.
  currentVersionLabel->setText(currentVersion);
  updateVersionLabel->setText(updateVersion);
  notesBox->document()->setPlainText(QStringLiteral("Firmware Update"));
}

WidgetDowngrade::~WidgetDowngrade() { delete ui; }

void WidgetDowngrade::on_btnDowngradeLeave_clicked() { page_actions::closeTool(mainWindow); }

void WidgetDowngrade::on_btnDowngradeContinue_clicked() { page_actions::continueToConfirmation(mainWindow); }
