// The choice behind platform::CommonAppDataFolder on Linux, open to tests.
#pragma once
#include <string>

namespace platform::linux_backend {

// "/var/lib" when the process may write there (a service, an administrator),
// else the user's state folder: $XDG_STATE_HOME when it is absolute, else
// <home>/.local/state. Empty when there is no home either.
std::string ChooseAppDataFolder(bool varLibWritable, const char* xdgStateHome, const std::string& home);

}  // namespace platform::linux_backend
