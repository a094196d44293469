// The simulator's application-data folder: [host] appdata of the scenario
// (relative to the scenario's folder), by default a folder of the user's own
// below the temporary folder, so that simulated runs never touch the machine's.
#include <unistd.h>

#include <cstdlib>

#include "platform/app_data.h"
#include "sim/kt900.h"

namespace platform {

std::string CommonAppDataFolder() {
  sim::Device().ThrowIfFaulted("appdata");
  const sim::Scenario& scenario = sim::Device().scenario();
  std::string folder = scenario.Get("host", "appdata");
  if (folder.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    folder = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/kt900-sim-" + std::to_string(getuid()) +
             "/appdata";
  } else if (folder[0] != '/' && !scenario.folder().empty()) {
    folder = scenario.folder() + "/" + folder;
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace platform
