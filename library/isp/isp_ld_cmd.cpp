/*
 * Carries the ISP loader's command packets over one of three transports, chosen by the interface
 * type: direct HID, a serial port or the HID bridge. Open_Port and Close_Port change portOpen_
 * under portLock_, and WriteFile and ReadFile check it before they touch a device. Each command
 * writes one request built in the shared packet_ buffer and records its checksum and packet
 * number. It then reads the reply into the same buffer and accepts it only when the checksum echo
 * and, where asked, the number match. CMD_Connect or SyncPacketNumber set the numbering before the
 * other commands are sent.
 */
#include "isp/isp_ld_cmd.h"

#include <algorithm>
#include <cstring>

#include "isp/isp_error.h"
#include "isp/scoped_mutex.h"
#include "logging.h"
#include "platform/clock.h"

namespace {

constexpr uint32_t kConnectWriteMs = 20;
constexpr uint32_t kQueryMs = 5000;
constexpr uint32_t kProgramMs = 25000;
// The first programming packet spends 8 of its 56 payload bytes on start and total, which leaves
// 48 for image bytes.
constexpr uint32_t kFirstPacketImageBytes = 48;
// After a connect the next request carries 3, so its reply must carry 4.
constexpr uint32_t kPacketNumberAfterConnect = 3;

// Types 3 to 6 all open the bridge device, but WriteFile and ReadFile move packets for 3 to 5
// only; type 6 is driven by ISPLdCMD2's frames.
bool IsBridgeType(int32_t type) { return type >= 3 && type <= 6; }

}  // namespace

ISPLdCMD::ISPLdCMD() = default;
ISPLdCMD::~ISPLdCMD() { Close_Port(); }

void ISPLdCMD::SetInterface(int32_t interfaceType, std::u16string portName) {
  interfaceType_ = interfaceType;
  portName_ = std::move(portName);
}

bool ISPLdCMD::Open_Port() {
  ScopedMutex lock(portLock_, false);
  if (portOpen_) return true;
  bool opened = false;
  if (interfaceType_ == 1) {
    opened = directHid_.OpenDevice(kVendorId, kProductId, CHidIO2::kAnyInterface) ||
             directHid_.OpenDevice(kVendorId, kProductId, CHidIO2::kAnyInterface);
  } else if (interfaceType_ == 2) {
    opened = uart_.OpenPort(portName_) != 0;
  } else if (IsBridgeType(interfaceType_)) {
    // The bridge is tried on its own interface 5 first, then on any interface.
    opened = bridgeHid_.OpenDevice(kVendorId, kProductId, kBridgeInterface) ||
             bridgeHid_.OpenDevice(kVendorId, kProductId, CHidIO2::kAnyInterface);
  }
  portOpen_ = opened;
  return opened;
}

void ISPLdCMD::Close_Port() {
  ScopedMutex lock(portLock_, false);
  if (!portOpen_) return;
  portOpen_ = false;
  if (interfaceType_ == 1) {
    directHid_.CloseDevice();
  } else if (interfaceType_ == 2) {
    uart_.ClosePort();
  } else if (IsBridgeType(interfaceType_)) {
    bridgeHid_.CloseDevice();
  }
}

void ISPLdCMD::Reopen_Port(bool force) {
  // Without force only the serial port is closed and opened again; HID ports stay as they are.
  if (!force && interfaceType_ != 2) return;
  Close_Port();
  Open_Port();
}

bool ISPLdCMD::Check_USB_Link() {
  ScopedMutex lock(portLock_, false);
  return portOpen_;
}

void ISPLdCMD::RequireOpenPort() const {
  if (!portOpen_) throw NoIspLinkError();
}

// Adds bytes with 16-bit wraparound: 300 bytes of 0xFF give 76500 - 65536 = 10964.
uint16_t ISPLdCMD::Checksum(const uint8_t* data, int32_t length) {
  uint16_t sum = 0;
  for (int32_t i = 0; i < length; ++i) sum = static_cast<uint16_t>(sum + data[i]);
  return sum;
}

bool ISPLdCMD::WriteFile(uint32_t command, const uint8_t* payload, uint32_t length, uint32_t /*timeoutMs*/) {
  RequireOpenPort();
  // At most 56 payload bytes fit in a request; a longer payload is cut to its first 56.
  const auto n = std::min<std::size_t>(length, ISPPacket::kMaxPayload);
  auto& report = packet_.report;
  // Zero-filling the report clears the payload left from the last request and keeps report ID 0 at
  // byte 0.
  report.fill(0);
  StoreLe32(&report[ISPPacket::kCommandAt], command);
  StoreLe32(&report[ISPPacket::kNumberAt], packetNumber_);
  if (payload != nullptr && n > 0) std::memcpy(&report[ISPPacket::kPayloadAt], payload, n);
  // The checksum covers the 64 packet bytes after the report ID and is kept for ReadFile, which
  // needs the reply to echo it.
  lastChecksum_ = Checksum(&report[1], ISPPacket::kPacketSize);

  bool written = false;
  if (interfaceType_ == 1) {
    written = directHid_.WriteFile(report.data(), ISPPacket::kReportSize);
  } else if (interfaceType_ == 2) {
    // The serial line carries the packet without its report ID byte.
    written = uart_.WriteFile(&report[1], ISPPacket::kPacketSize) != 0;
  } else if (interfaceType_ >= 3 && interfaceType_ <= 5) {
    // The bridge routes by this byte; the checksum stays the one computed with it 0.
    report[ISPPacket::kBridgeTypeAt] = static_cast<uint8_t>(interfaceType_);
    written = bridgeHid_.WriteFile(report.data(), ISPPacket::kReportSize);
  }
  // Each written request moves the number on by 2, and its reply must carry the number sent plus
  // 1, which ReadFile tests as packetNumber_ - 1. A failed write leaves the number unchanged.
  if (written) packetNumber_ += 2;
  return written;
}

bool ISPLdCMD::ReadFile(uint8_t* out, uint32_t maxLength, uint32_t timeoutMs, bool checkPacketNumber) {
  RequireOpenPort();
  auto& report = packet_.report;
  // Timeouts above INT32_MAX are clamped to fit the int that the transports take.
  const int timeout = static_cast<int>(std::min<uint32_t>(timeoutMs, INT32_MAX));
  uint32_t count = 0;
  if (interfaceType_ == 2) {
    // Any serial code other than kReadFailed counts as received; a short reply is caught by the
    // header check below.
    if (uart_.ReadFile(&report[1], ISPPacket::kPacketSize, &count, timeout) == platform::serial::kReadFailed) {
      return false;
    }
  } else if (interfaceType_ == 1 || (interfaceType_ >= 3 && interfaceType_ <= 5)) {
    // A HID reply fills the report from byte 0 and a serial reply is put at byte 1, so both share
    // the same reply offsets.
    CHidIO2& hid = interfaceType_ == 1 ? directHid_ : bridgeHid_;
    int received = 0;
    if (!hid.ReadFile(report.data(), ISPPacket::kReportSize, &received, timeout)) return false;
    count = static_cast<uint32_t>(received);
  } else {
    return false;
  }
  // A reply shorter than its header carries neither echo nor number.
  if (count < ISPPacket::kReplyHeader) return false;
  if (checkPacketNumber && LoadLe32(&report[ISPPacket::kReplyNumberAt]) != packetNumber_ - 1) return false;
  if (LoadLe16(&report[ISPPacket::kReplyChecksumAt]) != lastChecksum_) return false;
  // Up to count - 8 data bytes are copied: a 64-byte reply gives 4 bytes when maxLength is 4 and
  // 56 when it is 100.
  const uint32_t n = std::min(maxLength, count - static_cast<uint32_t>(ISPPacket::kReplyHeader));
  if (out != nullptr && n > 0) std::memcpy(out, &report[ISPPacket::kReplyDataAt], n);
  return true;
}

bool ISPLdCMD::CMD_Connect(uint32_t timeoutMs) {
  const uint64_t started = platform::TickCount();
  uint8_t reply[4] = {};
  // The number check is skipped because the device's numbering is not set yet; on success
  // numbering goes on from 3.
  if (WriteFile(CMD_CONNECT, nullptr, 0, kConnectWriteMs) && ReadFile(reply, sizeof reply, timeoutMs, false)) {
    packetNumber_ = kPacketNumberAfterConnect;
    return true;
  }
  // On interface 3 a failed attempt lasts at least timeoutMs in all: a write that fails after 2 ms
  // of a 1000 ms timeout sleeps 998 ms.
  if (interfaceType_ == 3) {
    const uint64_t elapsed = platform::TickCount() - started;
    if (elapsed < timeoutMs) platform::Sleep(static_cast<uint32_t>(timeoutMs - elapsed));
  }
  return false;
}

bool ISPLdCMD::SyncPacketNumber() {
  // Request number 1 is sent, after which WriteFile moves on to 3; the reply's number is not
  // checked.
  packetNumber_ = 1;
  uint8_t payload[4];
  StoreLe32(payload, packetNumber_);
  // The write's result is not tested; when no reply comes, ReadFile fails.
  WriteFile(CMD_SYNC_PACKNO, payload, sizeof payload, kQueryMs);
  return ReadFile(nullptr, 0, kQueryMs, false);
}

uint8_t ISPLdCMD::GetFwVersion() {
  WriteFile(CMD_GET_FWVER, nullptr, 0, kQueryMs);
  uint8_t version = 0;
  // 0 also marks failure, so a reply with version 0 looks the same as no reply.
  return ReadFile(&version, 1, kQueryMs, true) ? version : 0;
}

uint32_t ISPLdCMD::GetDeviceId() {
  WriteFile(CMD_GET_DEVICEID, nullptr, 0, kQueryMs);
  uint8_t id[4] = {};
  // A failed read gives 0, as does a device ID of 0.
  return ReadFile(id, sizeof id, kQueryMs, true) ? LoadLe32(id) : 0;
}

bool ISPLdCMD::GetConfig(uint32_t words[4]) {
  WriteFile(CMD_READ_CONFIG, nullptr, 0, kQueryMs);
  uint8_t bytes[16];
  if (!ReadFile(bytes, sizeof bytes, kQueryMs, true)) return false;
  // Each word comes back as four little-endian bytes, in order.
  for (int i = 0; i < 4; ++i) words[i] = LoadLe32(&bytes[4 * i]);
  return true;
}

bool ISPLdCMD::SetConfig(const uint32_t words[4], uint32_t readBack[4]) {
  uint8_t bytes[16];
  for (int i = 0; i < 4; ++i) StoreLe32(&bytes[4 * i], words[i]);
  WriteFile(CMD_UPDATE_CONFIG, bytes, sizeof bytes, kProgramMs);
  // The same buffer receives the words that the device sends back.
  if (!ReadFile(bytes, sizeof bytes, kProgramMs, true)) return false;
  for (int i = 0; i < 4; ++i) readBack[i] = LoadLe32(&bytes[4 * i]);
  return true;
}

bool ISPLdCMD::UpdateAPROM(uint32_t start, uint32_t total, uint32_t current, const uint8_t* data, int32_t* sent) {
  // `remaining` counts image bytes not yet sent: start 0, total 100 and current 48 leave 52.
  const uint32_t remaining = total - (current - start);
  uint32_t n = 0;
  if (current == start) {
    n = std::min(remaining, kFirstPacketImageBytes);
    uint8_t payload[ISPPacket::kMaxPayload] = {};
    StoreLe32(&payload[0], start);
    StoreLe32(&payload[4], total);
    if (data != nullptr && n > 0) std::memcpy(&payload[8], data, n);
    if (!WriteFile(CMD_UPDATE_APROM, payload, n + 8, kProgramMs)) {
      LOG(ERROR) << "WriteFile->CMD_UPDATE_APROM failed at acBuffer->" << static_cast<const void*>(data)
                 << " write_len->" << n;
      // writeError_ stays set; the read below still runs and decides the result.
      writeError_ = true;
    }
  } else {
    n = std::min<uint32_t>(remaining, ISPPacket::kMaxPayload);
    if (!WriteFile(CMD_UPDATE_DATA, data, n, kProgramMs)) {
      LOG(ERROR) << "WriteFile->0 failed at buffer->" << static_cast<const void*>(data) << " write_len->" << n;
      writeError_ = true;
    }
  }
  const bool acknowledged = ReadFile(nullptr, 0, kProgramMs, true);
  // `sent` gets the bytes put in the packet even when no acknowledgement came.
  if (sent != nullptr) *sent = static_cast<int32_t>(n);
  return acknowledged;
}

// Only the request is written; no reply is awaited.
bool ISPLdCMD::RunAPROM() { return WriteFile(CMD_RUN_APROM, nullptr, 0, kProgramMs); }
