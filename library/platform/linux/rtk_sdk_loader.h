// How the linux backend finds the RTK vendor SDK (for its tests).
#pragma once
#include <string>

#include "platform/rtk_sdk.h"

namespace platform::rtk_sdk_loader {

inline constexpr const char* kLibraryFileName = "libRTICE_SDK_x86.so";
// What every entry returns when the SDK or one of its functions is missing.
inline constexpr int kUnavailable = -1;

// The folder of the shared object (or program) that holds our code.
std::string OwnFolder();
// dlopen of the SDK beside our library, else on the system's search path;
// null when there is none.
void* OpenLibrary();
// A table whose entries call the functions of `library` found by name; a
// function that is missing (or a null library) returns kUnavailable.
RtkSdk Bind(void* library);

}  // namespace platform::rtk_sdk_loader
