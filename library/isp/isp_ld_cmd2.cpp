/*
 * Adds the CAN bus, interface type 6, to the loader protocol. Each operation checks OnCan and
 * either defers to ISPLdCMD or exchanges command/value frames through the base class's bridge HID
 * device. SendCanFrame records the command it sent, so that ReceiveCanFrame accepts only a reply
 * echoing it and stores that reply's value in lastCanValue_, which the operations then read. CAN
 * frames carry no packet numbers or checksums.
 */
#include "isp/isp_ld_cmd2.h"

#include <algorithm>

namespace {

constexpr uint32_t kCanSendMs = 20;
constexpr uint32_t kCanReceiveMs = 5000;
constexpr uint32_t kCanDeviceId = 0xB1000000;
constexpr uint32_t kCanReadConfig = 0xA2000000;
constexpr uint32_t kCanRunAprom = 0xAB000000;
// Config word i is addressed at this base plus 4 * i, so word 2 is at 0x00300008.
constexpr uint32_t kCanConfigBase = 0x00300000;
constexpr uint32_t kCanBytesPerFrame = 4;

}  // namespace

bool ISPLdCMD2::SendCanFrame(uint32_t command, uint32_t value, uint32_t /*timeoutMs*/) {
  RequireOpenPort();
  lastCanCommand_ = command;
  CanBridgeFrame frame;
  // Byte 2 carries the interface type, 6, for the bridge to route by.
  frame.report[CanBridgeFrame::kTypeAt] = static_cast<uint8_t>(interfaceType());
  StoreLe32(&frame.report[CanBridgeFrame::kCommandAt], command);
  StoreLe32(&frame.report[CanBridgeFrame::kValueAt], value);
  return BridgeHid().WriteFile(frame.report.data(), static_cast<int>(frame.report.size()));
}

bool ISPLdCMD2::ReceiveCanFrame(uint32_t timeoutMs) {
  RequireOpenPort();
  CanBridgeFrame reply;
  const int timeout = static_cast<int>(std::min<uint32_t>(timeoutMs, INT32_MAX));
  // The byte count is not asked for; any report that is read goes on to the echo check.
  if (!BridgeHid().ReadFile(reply.report.data(), static_cast<int>(reply.report.size()), nullptr, timeout)) {
    return false;
  }
  // A reply echoing another command is refused, and lastCanValue_ keeps its old value.
  if (LoadLe32(&reply.report[CanBridgeFrame::kReplyCommandAt]) != lastCanCommand_) return false;
  lastCanValue_ = LoadLe32(&reply.report[CanBridgeFrame::kReplyValueAt]);
  return true;
}

bool ISPLdCMD2::Exchange(uint32_t command, uint32_t value, uint32_t sendMs, uint32_t receiveMs) {
  return SendCanFrame(command, value, sendMs) && ReceiveCanFrame(receiveMs);
}

bool ISPLdCMD2::CMD_Connect(uint32_t timeoutMs) {
  if (!OnCan()) return ISPLdCMD::CMD_Connect(timeoutMs);
  // On CAN a connect is one device ID exchange, with timeoutMs for both the send and the wait.
  return Exchange(kCanDeviceId, 0, timeoutMs, timeoutMs);
}

bool ISPLdCMD2::SyncPacketNumber() {
  if (!OnCan()) return ISPLdCMD::SyncPacketNumber();
  return true;  // CAN frames carry no packet numbers
}

uint8_t ISPLdCMD2::GetFwVersion() {
  if (!OnCan()) return ISPLdCMD::GetFwVersion();
  // Fixed, since no CAN frame asks for it.
  return kCanFwVersion;
}

uint32_t ISPLdCMD2::GetDeviceId() {
  if (!OnCan()) return ISPLdCMD::GetDeviceId();
  return Exchange(kCanDeviceId, 0, kCanSendMs, kCanReceiveMs) ? lastCanValue_ : 0;
}

bool ISPLdCMD2::GetConfig(uint32_t words[4]) {
  if (!OnCan()) return ISPLdCMD::GetConfig(words);
  bool all = true;
  for (uint32_t i = 0; i < 4; ++i) {
    if (Exchange(kCanReadConfig, kCanConfigBase + 4 * i, kCanSendMs, kCanReceiveMs)) {
      words[i] = lastCanValue_;
    } else {
      all = false;
    }
  }
  return all;
}

bool ISPLdCMD2::SetConfig(const uint32_t words[4], uint32_t readBack[4]) {
  if (!OnCan()) return ISPLdCMD::SetConfig(words, readBack);
  bool all = true;
  for (uint32_t i = 0; i < 4; ++i) {
    // Each word is written with its address as the command and its value as the value; the echo's
    // value is taken as read back.
    if (Exchange(kCanConfigBase + 4 * i, words[i], kCanSendMs, kCanReceiveMs)) {
      readBack[i] = lastCanValue_;
    } else {
      all = false;
    }
  }
  return all;
}

bool ISPLdCMD2::UpdateAPROM(uint32_t start, uint32_t total, uint32_t current, const uint8_t* data, int32_t* sent) {
  if (!OnCan()) return ISPLdCMD::UpdateAPROM(start, total, current, data, sent);
  // Start 0, total 10 and current 8 leave 2 bytes, packed low byte first into the value.
  const uint32_t n = std::min(total - (current - start), kCanBytesPerFrame);
  bool acknowledged = true;
  // With no bytes left no frame goes out: the result is true and `sent` gets 0.
  if (n > 0) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < n; ++i) value |= static_cast<uint32_t>(data[i]) << (8 * i);
    // The frame's command is the image address `current` itself.
    acknowledged = Exchange(current, value, kCanSendMs, kCanReceiveMs);
  }
  if (sent != nullptr) *sent = static_cast<int32_t>(n);
  return acknowledged;
}

bool ISPLdCMD2::RunAPROM() {
  if (!OnCan()) return ISPLdCMD::RunAPROM();
  // Only the frame is sent; no echo is awaited.
  return SendCanFrame(kCanRunAprom, 0, kCanSendMs);
}
