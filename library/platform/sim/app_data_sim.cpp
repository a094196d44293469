// PLACEHOLDER until the foundation work lands.
#include "platform/app_data.h"
namespace platform {
std::string CommonAppDataFolder() { return {}; }
}  // namespace platform
