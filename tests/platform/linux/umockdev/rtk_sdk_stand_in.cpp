// A stand-in for the RTK vendor's SDK, for the emulated-kernel tests only.
// The product library loads it from its own folder by the vendor's file name,
// as it would load the vendor's library; each entry forwards to the table the
// test program binds (the simulated RTK chip). Unbound, every entry fails as a
// missing SDK would. Never installed.
#include <atomic>

#include "platform/rtk_sdk.h"

namespace {
std::atomic<const platform::RtkSdk*> gTable{nullptr};

template <typename... Args>
int Forward(int (*platform::RtkSdk::*entry)(Args...), Args... args) {
  const platform::RtkSdk* table = gTable.load();
  return table == nullptr ? -1 : (table->*entry)(args...);
}
}  // namespace

#define KT900_SDK_EXPORT extern "C" __attribute__((visibility("default")))

KT900_SDK_EXPORT void kt900_test_bind_rtk_sdk(const platform::RtkSdk* table) { gTable.store(table); }

KT900_SDK_EXPORT int initialize() { return Forward(&platform::RtkSdk::initialize); }
KT900_SDK_EXPORT int uninitialize() { return Forward(&platform::RtkSdk::uninitialize); }
KT900_SDK_EXPORT int setPort(int kind, const char* portName) {
  return Forward(&platform::RtkSdk::setPort, kind, portName);
}
KT900_SDK_EXPORT int setDevice(int bus, int address, int vendorId, int productId) {
  return Forward(&platform::RtkSdk::setDevice, bus, address, vendorId, productId);
}
KT900_SDK_EXPORT int openPort() { return Forward(&platform::RtkSdk::openPort); }
KT900_SDK_EXPORT int closePort() { return Forward(&platform::RtkSdk::closePort); }
KT900_SDK_EXPORT int burnToFlash(const char* imagePath, platform::RtkProgressCallback progress) {
  return Forward(&platform::RtkSdk::burnToFlash, imagePath, progress);
}
KT900_SDK_EXPORT int AT_Get_Customer_Ver(char* version128) {
  return Forward(&platform::RtkSdk::AT_Get_Customer_Ver, version128);
}
KT900_SDK_EXPORT int AT_Get_Rescue_Ver(int* version) { return Forward(&platform::RtkSdk::AT_Get_Rescue_Ver, version); }
KT900_SDK_EXPORT int AT_System_Send_ExternalMCU_cmd(uint8_t selectorA, uint8_t selectorB, uint16_t length,
                                                    uint8_t* command) {
  return Forward(&platform::RtkSdk::AT_System_Send_ExternalMCU_cmd, selectorA, selectorB, length, command);
}
KT900_SDK_EXPORT int AT_System_Get_ExternalMCU_cmd(uint8_t selectorA, uint8_t selectorB, uint16_t requestLength,
                                                   uint8_t* request, uint16_t replyLength, uint8_t* reply) {
  return Forward(&platform::RtkSdk::AT_System_Get_ExternalMCU_cmd, selectorA, selectorB, requestLength, request,
                 replyLength, reply);
}
KT900_SDK_EXPORT int AT_EDID_Flash_Set_Default_table(uint8_t tableIndex) {
  return Forward(&platform::RtkSdk::AT_EDID_Flash_Set_Default_table, tableIndex);
}
