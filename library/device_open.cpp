// Opening the device: the RTK chip's main and rescue versions through the SDK,
// then the ENE version, then the MCU version through the external-MCU query.
#include <cstdio>
#include <cstring>
#include <string>

#include "control.h"
#include "device_state.h"
#include "ene_version.h"
#include "global_named_mutex.h"
#include "platform/clock.h"
#include "platform/rtk_sdk.h"
#include "rtk_access.h"
#include "text.h"

namespace {

// A device that never answers must not hang the caller.
constexpr int kVersionReadPasses = 10;
constexpr uint32_t kVersionRetryPauseMs = 1000;
constexpr std::size_t kCustomerVersionBytes = 128;
constexpr uint8_t kMcuVersionQuery = 0x04;
constexpr uint16_t kMcuVersionReplyBytes = 4;

// Reads both RTK versions into `found`; false when they did not both read
// within the passes allowed.
bool ReadRtkVersions(const platform::RtkSdk& sdk, DeviceVersions& found) {
  for (int pass = 0; pass < kVersionReadPasses; ++pass) {
    if (pass > 0) platform::Sleep(kVersionRetryPauseMs);
    char customer[kCustomerVersionBytes] = {};
    int rescue = 0;
    const int customerResult = sdk.AT_Get_Customer_Ver(customer);
    const int rescueResult = sdk.AT_Get_Rescue_Ver(&rescue);
    if (customerResult != 0 || rescueResult != 0) continue;
    // The text ends at its terminator or after 127 bytes.
    found.fw = text::WidenBytes({customer, strnlen(customer, kCustomerVersionBytes - 1)});
    found.rescue = text::WidenBytes(std::to_string(rescue));
    return true;
  }
  return false;
}

// "%02d%02d%02d%02d" of the four reply bytes: each at least two digits.
std::u16string McuVersionText(const ExternalMcuCmdBuffer& reply) {
  char buffer[16] = {};
  std::snprintf(buffer, sizeof buffer, "%02d%02d%02d%02d", reply[0], reply[1], reply[2], reply[3]);
  return text::WidenBytes(buffer);
}

// Reads what the device answers into `found`, which keeps the values of the
// parts that do not answer.
bool ReadDeviceVersions(DeviceVersions& found) {
  GlobalNamedMutex lock(RTK_SDK_LOCK_NAME);
  if (!lock.held()) return false;
  const platform::RtkSdk& sdk = platform::RtkSdkTable();
  const int initialized = sdk.initialize();
  if (const auto port = ReadRtkPortName()) sdk.setPort(kRtkPortByName, port->c_str());

  bool result = false;
  if (initialized == 0) {
    if (sdk.openPort() != 0 || !ReadRtkVersions(sdk, found)) {
      sdk.closePort();
      sdk.uninitialize();
      return false;
    }
    result = true;
  }
  // The port stays open; only the lock is given up during the ENE scan.
  lock.Unlock();
  // Without an ENE device in normal mode the version keeps its value.
  ReadEneVersion(found.ene);

  // Without the lock the SDK is not touched again: the MCU version stays
  // unread, and the next connection starts the SDK afresh.
  if (!lock.Lock()) return false;
  ExternalMcuCmdBuffer request{};
  ExternalMcuCmdBuffer reply{};
  request[0] = kMcuVersionQuery;
  sdk.AT_System_Get_ExternalMCU_cmd(kExternalMcuSelectorA, kExternalMcuSelectorB, 1, request.data(),
                                    kMcuVersionReplyBytes, reply.data());
  sdk.closePort();
  sdk.uninitialize();
  lock.Unlock();

  found.mcu = McuVersionText(reply);
  return result;
}

}  // namespace

bool openDeviceRun(uint16_t vendorId, uint16_t productId) {
  QVX_ENTRY();
  if (vendorId != gAcceptedVid || productId != gAcceptedPid) {
    LOG(WARNING) << "No KT711N2 detected";
    return false;
  }
  // The queries go on answering from the versions of before until all are
  // read: reading may wait minutes for another program's use of the SDK.
  DeviceVersions found = CopyDeviceVersions();
  const bool result = ReadDeviceVersions(found);
  PublishDeviceVersions(std::move(found));
  return result;
}
