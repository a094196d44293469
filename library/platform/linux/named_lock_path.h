// Where the linux backend keeps its lock files.
#pragma once
#include <string>

namespace platform::named_lock_path {

// "Global\RTK_SDK_LOCK_NAME" -> "Global_RTK_SDK_LOCK_NAME.lock"
std::string FileName(const std::string& name);
// /run/lock when the machine has it, else /tmp; never the caller's choice.
std::string Folder();

}  // namespace platform::named_lock_path
