// The MCU's ISP loader: the command engine that judges requests and programs
// the MCU's flash, reached through its HID interfaces (0x3B6D:0xE731, the
// direct interface 0 and the bridge interface 5) or, in tests, through a
// serial line that a test feeds to the engine itself.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace sim {

class Mcu;

// An interface that may refuse to be opened; the sim HID backend asks it.
class HidOpenGate {
 public:
  virtual ~HidOpenGate() = default;
  virtual bool AcceptOpen() = 0;
};

class IspLoader {
 public:
  static constexpr std::size_t kPacketSize = 64;  // a request or reply without report ID
  using Packet = std::array<uint8_t, kPacketSize>;
  struct CanReply {
    uint32_t command = 0;
    uint32_t value = 0;
  };

  explicit IspLoader(Mcu& mcu);

  // One request. The reply, or nullopt when the loader gives none: a request
  // other than connect or sync before the first of them, a packet number other
  // than the expected one, programming data without a start packet, run APROM.
  std::optional<Packet> HandlePacket(std::span<const uint8_t> request);
  // One CAN command/value frame from the bridge; nullopt: no reply.
  std::optional<CanReply> HandleCanFrame(uint32_t command, uint32_t value);

  // Programming packets taken so far (the start packet and those after it).
  int programmingPackets() const { return programmingPackets_; }

 private:
  uint32_t WriteConfigWord(std::size_t index, uint32_t value);
  void Program(uint32_t address, std::span<const uint8_t> bytes);

  Mcu& mcu_;
  uint32_t deviceId_;
  uint8_t version_;
  std::optional<uint32_t> expectedNumber_;
  bool programming_ = false;
  uint32_t nextAddress_ = 0;
  uint32_t remaining_ = 0;
  int programmingPackets_ = 0;
};

}  // namespace sim
