// The machine's common application-data folder, as 8-bit (UTF-8) text without
// a trailing separator; empty when the platform gives none.
#pragma once
#include <string>

namespace platform {

std::string CommonAppDataFolder();

}  // namespace platform
