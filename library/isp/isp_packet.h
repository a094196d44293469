// The ISP loader's wire formats. Little-endian throughout.
//
// ISPPacket, a request as one 65-byte HID report (the serial line carries
// bytes 1..64): report ID 0 | command (4) | packet number (4) | payload (56).
// Its reply: checksum echo (2) | unused (2) | packet number (4) | data (56),
// at report offset 1.
//
// CanBridgeFrame, a command/value frame for the CAN bus behind the HID
// bridge: report ID 0 | 0 | interface type | command (4) | value (4) | zero.
// Its reply echoes the command at report offset 1 and carries the value at 5.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

struct ISPPacket {
  static constexpr std::size_t kReportSize = 65;
  static constexpr std::size_t kPacketSize = 64;  // without the report ID
  static constexpr std::size_t kCommandAt = 1;
  static constexpr std::size_t kNumberAt = 5;
  static constexpr std::size_t kPayloadAt = 9;
  static constexpr std::size_t kMaxPayload = 56;
  static constexpr std::size_t kBridgeTypeAt = 2;  // second command byte, always 0 in a request
  static constexpr std::size_t kReplyChecksumAt = 1;
  static constexpr std::size_t kReplyNumberAt = 5;
  static constexpr std::size_t kReplyDataAt = 9;
  static constexpr std::size_t kReplyHeader = 8;  // bytes before the reply data

  std::array<uint8_t, kReportSize> report{};
};

struct CanBridgeFrame {
  static constexpr std::size_t kTypeAt = 2;
  static constexpr std::size_t kCommandAt = 3;
  static constexpr std::size_t kValueAt = 7;
  static constexpr std::size_t kReplyCommandAt = 1;
  static constexpr std::size_t kReplyValueAt = 5;

  std::array<uint8_t, ISPPacket::kReportSize> report{};
};

inline uint32_t LoadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

inline uint16_t LoadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

inline void StoreLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
