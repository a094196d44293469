// Where the linux backend keeps its lock files.
#pragma once
#include <sys/types.h>

#include <optional>
#include <string>

namespace platform::named_lock_path {

// "Global\RTK_SDK_LOCK_NAME" -> "Global_RTK_SDK_LOCK_NAME.lock"
std::string FileName(const std::string& name);
// The folder of a machine whose /run/lock has the mode `runLock` (as stat
// gives it; none when it has no /run/lock): /run/lock when it is a directory
// that every user may make files in, world-writable and sticky, else /tmp.
std::string FolderFor(std::optional<mode_t> runLock);
// The folder of this machine; never the caller's choice.
std::string Folder();

}  // namespace platform::named_lock_path
