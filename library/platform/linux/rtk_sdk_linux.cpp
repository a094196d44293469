// The RTK vendor SDK on Linux: loaded with dlopen at first use, so that the
// library starts (and reports no device) on machines without it.
#include <dlfcn.h>

#include "platform/linux/rtk_sdk_loader.h"

namespace platform {

namespace rtk_sdk_loader {

namespace {

template <typename Fn>
struct Missing;

template <typename... Args>
struct Missing<int (*)(Args...)> {
  static int Call(Args...) { return kUnavailable; }
};

template <typename Fn>
void Resolve(void* library, const char* name, Fn& entry) {
  void* symbol = library == nullptr ? nullptr : dlsym(library, name);
  entry = symbol == nullptr ? &Missing<Fn>::Call : reinterpret_cast<Fn>(symbol);
}

}  // namespace

std::string OwnFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) == 0 || info.dli_fname == nullptr) return {};
  const std::string path = info.dli_fname;
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void* OpenLibrary() {
  const std::string folder = OwnFolder();
  if (!folder.empty()) {
    const std::string beside = folder + "/" + kLibraryFileName;
    if (void* library = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
  }
  return dlopen(kLibraryFileName, RTLD_NOW | RTLD_LOCAL);
}

RtkSdk Bind(void* library) {
  RtkSdk sdk{};
  Resolve(library, "initialize", sdk.initialize);
  Resolve(library, "uninitialize", sdk.uninitialize);
  Resolve(library, "setPort", sdk.setPort);
  Resolve(library, "setDevice", sdk.setDevice);
  Resolve(library, "openPort", sdk.openPort);
  Resolve(library, "closePort", sdk.closePort);
  Resolve(library, "burnToFlash", sdk.burnToFlash);
  Resolve(library, "AT_Get_Customer_Ver", sdk.AT_Get_Customer_Ver);
  Resolve(library, "AT_Get_Rescue_Ver", sdk.AT_Get_Rescue_Ver);
  Resolve(library, "AT_System_Send_ExternalMCU_cmd", sdk.AT_System_Send_ExternalMCU_cmd);
  Resolve(library, "AT_System_Get_ExternalMCU_cmd", sdk.AT_System_Get_ExternalMCU_cmd);
  Resolve(library, "AT_EDID_Flash_Set_Default_table", sdk.AT_EDID_Flash_Set_Default_table);
  return sdk;
}

}  // namespace rtk_sdk_loader

const RtkSdk& RtkSdkTable() {
  // Loaded once and kept for the life of the process.
  static const RtkSdk sdk = rtk_sdk_loader::Bind(rtk_sdk_loader::OpenLibrary());
  return sdk;
}

}  // namespace platform
