/*
 * Picks the application-data folder on Linux. CommonAppDataFolder checks whether /var/lib is
 * writable, reads XDG_STATE_HOME and finds the home folder, then lets ChooseAppDataFolder choose
 * among the three. It trims trailing slashes from the result.
 */
#include "platform/linux/app_data_linux.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/app_data.h"

namespace platform {

namespace linux_backend {

std::string ChooseAppDataFolder(bool varLibWritable, const char* xdgStateHome, const std::string& home) {
  if (varLibWritable) return "/var/lib";
  // The base directory convention ignores relative paths.
  if (xdgStateHome != nullptr && xdgStateHome[0] == '/') return xdgStateHome;
  // With no home the result is empty rather than a relative ".local/state".
  if (home.empty()) return {};
  return home + "/.local/state";
}

namespace {

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
  // No HOME (a service, a stripped environment): the account's own entry.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A nonzero return or a null `found` (no entry, or a buffer too small) falls through to an empty
  // result.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr)
    return found->pw_dir;
  return {};
}

}  // namespace

}  // namespace linux_backend

std::string CommonAppDataFolder() {
  std::string folder = linux_backend::ChooseAppDataFolder(access("/var/lib", W_OK) == 0, std::getenv("XDG_STATE_HOME"),
                                                          linux_backend::HomeFolder());
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace platform
