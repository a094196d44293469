// On Linux the debugger channel is the system log at debug priority: like a
// debugger's output window it is there for whoever looks (journalctl -p debug
// -t qvxfwupdater) and costs the caller nothing when nobody does.
#include <syslog.h>

#include "platform/debug_channel.h"

namespace platform {

void OutputDebugText(const char* text) {
  if (text == nullptr) return;
  syslog(LOG_USER | LOG_DEBUG, "qvxfwupdater: %s", text);
}

}  // namespace platform
