// The vendor SDK bound to the simulated RTK chip. Every call is traced on the
// "sdk" channel with its arguments, what it wrote back ("out") and its result.
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>

#include "platform/rtk_sdk.h"
#include "sim/kt900.h"
#include "sim/rtk_chip.h"
#include "sim/trace.h"

namespace platform {

namespace {

std::string Num(int64_t v) { return std::to_string(v); }
// A null pointer is traced as the bare word null, and other text as a quoted string.
std::string Text(const char* s) { return s == nullptr ? "null" : sim::trace::Quote(s); }
// Bytes are traced as one quoted hex string; n bytes are read from p, so callers must pass the
// buffer's real length.
std::string Bytes(const uint8_t* p, std::size_t n) {
  return p == nullptr ? "null" : sim::trace::Quote(sim::trace::HexString({p, n}));
}

// Joins items into a JSON-style array, so {"1", "\"x\""} gives [1,"x"]; the size check puts a
// comma before every item except the first.
std::string Args(std::initializer_list<std::string> items) {
  std::string out = "[";
  for (const auto& item : items) out += (out.size() > 1 ? "," : "") + item;
  return out + "]";
}

// Records one sdk line and hands ret back unchanged, so each wrapper can return its own trace
// call; an empty out leaves the out field off.
int Traced(const char* fn, const std::string& args, int ret, const std::string& out = {}) {
  sim::trace::Record record("sdk");
  record.Str("fn", fn).Json("args", args);
  if (!out.empty()) record.Json("out", out);
  record.Int("ret", ret);
  return ret;
}

// Every chip call passes through here, so an injected sdk fault throws before the chip is reached.
sim::RtkChip& Chip() {
  sim::Device().ThrowIfFaulted("sdk");
  return sim::Device().rtk();
}

int Initialize() { return Traced("initialize", "[]", Chip().Initialize()); }
int Uninitialize() { return Traced("uninitialize", "[]", Chip().Uninitialize()); }
int OpenPort() { return Traced("openPort", "[]", Chip().OpenPort()); }
int ClosePort() { return Traced("closePort", "[]", Chip().ClosePort()); }

int SetPort(int kind, const char* portName) {
  // A null name reaches the chip as empty text but is traced as null.
  const int ret = Chip().SetPort(kind, portName == nullptr ? "" : portName);
  return Traced("setPort", Args({Num(kind), Text(portName)}), ret);
}

int SetDevice(int bus, int address, int vendorId, int productId) {
  // Only the USB IDs reach the chip; bus and address are just traced.
  const int ret = Chip().SetDevice(vendorId, productId);
  return Traced("setDevice", Args({Num(bus), Num(address), Num(vendorId), Num(productId)}), ret);
}

int BurnToFlash(const char* imagePath, RtkProgressCallback progress) {
  // A null path fails with kBadArgument without touching the chip, so the fault check in Chip is
  // skipped as well.
  const int ret = imagePath == nullptr ? sim::RtkChip::kBadArgument : Chip().BurnToFlash(imagePath, progress);
  return Traced("burnToFlash", Args({Text(imagePath)}), ret);
}

int GetCustomerVersion(char* version128) {
  // A null buffer is rejected before the chip or its fault check is reached.
  if (version128 == nullptr) return Traced("AT_Get_Customer_Ver", "[null]", sim::RtkChip::kBadArgument);
  std::span<char, sim::RtkChip::kCustomerVersionBytes> out(version128, sim::RtkChip::kCustomerVersionBytes);
  const int ret = Chip().GetCustomerVersion(out);
  // strnlen stops at the buffer's end, so text without a terminator is cut at its size; on failure
  // no out field is traced.
  const std::string written = ret == 0 ? Text(std::string(version128, strnlen(version128, out.size())).c_str()) : "";
  return Traced("AT_Get_Customer_Ver", "[\"buffer128\"]", ret, written);
}

int GetRescueVersion(int* version) {
  if (version == nullptr) return Traced("AT_Get_Rescue_Ver", "[null]", sim::RtkChip::kBadArgument);
  const int ret = Chip().GetRescueVersion(*version);
  // The out field holds the version only on success.
  return Traced("AT_Get_Rescue_Ver", "[\"int\"]", ret, ret == 0 ? Num(*version) : "");
}

int SendExternalMcuCommand(uint8_t selectorA, uint8_t selectorB, uint16_t length, uint8_t* command) {
  // The arguments are formatted before the null check, so a rejected call is traced with them too.
  const std::string args = Args({Num(selectorA), Num(selectorB), Num(length), Bytes(command, length)});
  // A null command is allowed only with length 0.
  if (command == nullptr && length > 0)
    return Traced("AT_System_Send_ExternalMCU_cmd", args, sim::RtkChip::kBadArgument);
  const int ret = Chip().SendExternalMcuCommand(selectorA, selectorB, {command, length});
  return Traced("AT_System_Send_ExternalMCU_cmd", args, ret);
}

int QueryExternalMcu(uint8_t selectorA, uint8_t selectorB, uint16_t requestLength, uint8_t* request,
                     uint16_t replyLength, uint8_t* reply) {
  const std::string args =
      Args({Num(selectorA), Num(selectorB), Num(requestLength), Bytes(request, requestLength), Num(replyLength)});
  // Either buffer may be null only when its length is 0.
  if ((request == nullptr && requestLength > 0) || (reply == nullptr && replyLength > 0))
    return Traced("AT_System_Get_ExternalMCU_cmd", args, sim::RtkChip::kBadArgument);
  const int ret = Chip().QueryExternalMcu(selectorA, selectorB, {request, requestLength}, {reply, replyLength});
  // The reply buffer is traced whatever ret is, and as null when none was given.
  return Traced("AT_System_Get_ExternalMCU_cmd", args, ret, Bytes(reply, replyLength));
}

int SetEdidDefaultTable(uint8_t tableIndex) {
  return Traced("AT_EDID_Flash_Set_Default_table", Args({Num(tableIndex)}), Chip().SetEdidDefaultTable(tableIndex));
}

}  // namespace

const RtkSdk& RtkSdkTable() {
  // Entries are positional and must follow RtkSdk's field order; the table is built once, on the
  // first call.
  static const RtkSdk sdk{Initialize,       Uninitialize,
                          SetPort,          SetDevice,
                          OpenPort,         ClosePort,
                          BurnToFlash,      GetCustomerVersion,
                          GetRescueVersion, SendExternalMcuCommand,
                          QueryExternalMcu, SetEdidDefaultTable};
  return sdk;
}

}  // namespace platform
