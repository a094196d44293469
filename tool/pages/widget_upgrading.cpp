#include "widget_upgrading.h"

#include <QDebug>

#include "mainwindow.h"
#include "ui_widget_upgrading.h"

WidgetUpgrading::WidgetUpgrading(MainWindow *parent, bool downgrade)
    : QWidget(parent), mainWindow(parent), ui(new Ui_WidgetUpgrading), isDowngrade(downgrade) {
  ui->setupUi(this);
  progressBar = ui->progressBarPercentage;
  percentLabel = ui->labelPercentage;
  minutesLabel = ui->labelPercentage_2;
  describeLabel = ui->labelDescribe;
  progressBar->setRange(0, 100);
}

WidgetUpgrading::~WidgetUpgrading() { delete ui; }

int WidgetUpgrading::minutesRemaining(int progressRate) {
  if (progressRate < 50) return 2;
  // The library holds 99 until its last stage, so 0 stays up at the end.
  if (progressRate == 99) return 0;
  return 1;
}

void WidgetUpgrading::onBurnProgressRefresh(int progressRate) {
  if (handedOver) return;
  progress = progressRate;
  progressBar->setValue(progressRate);
  percentLabel->setText(QString::number(progressRate) + QLatin1Char('%'));
  minutesLabel->setText(tr("LAB_MINUTES_REMAINING").arg(minutesRemaining(progressRate)));
  if (progressRate != 100) return;

  handedOver = true;
  // Replaces this page (hidden, deleted later from the event loop).
  mainWindow->showUpgradeSuccessPage();
  qDebug() << "[WidgetUpgrading] Update Firmware Sucess";
}
