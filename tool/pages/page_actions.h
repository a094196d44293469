// What the buttons of several pages do, written once.
#ifndef KT731N2_PAGE_ACTIONS_H
#define KT731N2_PAGE_ACTIONS_H

class MainWindow;

namespace page_actions {

// Quit, Leave and OK: closing the main window ends the tool.
void closeTool(MainWindow *window);

// Continue on the upgrade-offer and downgrade pages: the confirmation page
// when the last probe found the device, else the no-device page. The device
// is not probed again here.
void continueToConfirmation(MainWindow *window);

}  // namespace page_actions

#endif  // KT731N2_PAGE_ACTIONS_H
