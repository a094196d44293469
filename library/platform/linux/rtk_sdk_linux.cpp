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
  // Each entry is looked up by its own name.
#define QVX_RESOLVE(fn) Resolve(library, #fn, sdk.fn)
  QVX_RESOLVE(initialize);
  QVX_RESOLVE(uninitialize);
  QVX_RESOLVE(setPort);
  QVX_RESOLVE(setDevice);
  QVX_RESOLVE(openPort);
  QVX_RESOLVE(closePort);
  QVX_RESOLVE(burnToFlash);
  QVX_RESOLVE(AT_Get_Customer_Ver);
  QVX_RESOLVE(AT_Get_Rescue_Ver);
  QVX_RESOLVE(AT_System_Send_ExternalMCU_cmd);
  QVX_RESOLVE(AT_System_Get_ExternalMCU_cmd);
  QVX_RESOLVE(AT_EDID_Flash_Set_Default_table);
#undef QVX_RESOLVE
  return sdk;
}

}  // namespace rtk_sdk_loader

const RtkSdk& RtkSdkTable() {
  // Loaded once and kept for the life of the process.
  static const RtkSdk sdk = rtk_sdk_loader::Bind(rtk_sdk_loader::OpenLibrary());
  return sdk;
}

}  // namespace platform
