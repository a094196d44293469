#include "page_actions.h"

#include "mainwindow.h"

namespace page_actions {

void closeTool(MainWindow *window) { window->close(); }

void continueToConfirmation(MainWindow *window) {
  // Either call replaces the calling page (deleted later).
  if (window->isDeviceFound()) {
    window->showUpgradeConfirmPage();
  } else {
    window->showNoDevicePage();
  }
}

}  // namespace page_actions
