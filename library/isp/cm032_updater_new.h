// The MCU's APROM updater: talks to the MCU's loader (LDROM) through the HID
// class driver, one 64-byte packet per output report, each reply fetched as
// an input report. Used by DoExternalMcuUpdate.
#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/hid_class.h"

// One loader packet: command code at 0, packet number at 4, payload from 8,
// every word little-endian. It travels behind report ID 0.
struct M032Packet {
  static constexpr std::size_t kSize = 64;
  std::array<uint8_t, kSize> bytes{};

  uint32_t Word(std::size_t offset) const;
  void SetWord(std::size_t offset, uint32_t value);
  uint32_t command() const { return Word(0); }
  uint32_t number() const { return Word(4); }
};

namespace m032 {

// Results of the updater's operations.
inline constexpr int kOk = 0;
inline constexpr int kWrongAck = 1;      // a data packet acknowledged with another number
inline constexpr int kImageRefused = 2;  // the image file cannot be used
inline constexpr int kNoReply = 7;       // no acknowledgement in time
inline constexpr int kNotFound = 8;
inline constexpr int kSendFailed = 9;
inline constexpr int kReceiveFailed = 10;

inline constexpr uint16_t kVendorId = 0x3B6D;
// The MCU answers under one of these, tried in this order.
inline constexpr std::array<uint16_t, 2> kProductIds = {0xFA19, 0xE2C4};
inline constexpr std::size_t kImageCapacity = 131072;

}  // namespace m032

class CM032UpdaterNew {
 public:
  CM032UpdaterNew();
  virtual ~CM032UpdaterNew();
  CM032UpdaterNew(const CM032UpdaterNew&) = delete;
  CM032UpdaterNew& operator=(const CM032UpdaterNew&) = delete;

  // Finds the MCU's vendor collection (usage page 0xFF00, usage 1) and opens
  // it for reading and writing. The first detection settles the product ID;
  // later ones look for that one only. kOk or kNotFound.
  int DetectDevice();
  void CloseHandles();

  // kOk or kSendFailed / kReceiveFailed; a failure closes every handle.
  int SendPacket(const M032Packet& packet);
  int ReceivePacket(M032Packet& packet);

  // Reads a whole image of 1 to 131072 bytes. kOk or kImageRefused.
  int LoadAPROMFile(const std::u16string& path);

  // Commands acknowledged by the loader: kOk, kNoReply, kSendFailed or kReceiveFailed.
  int SyncPacketNumber();
  int ReadFwVersion();
  int ReadDeviceId();
  int ReadConfig();
  int WriteConfig(uint32_t config0, uint32_t config1, uint32_t config2);
  // Commands with no reply: kOk or kSendFailed.
  int RunAPROM();
  int RunLDROM();

  // Erases and programs the image; `progress` (optional) follows the percentage.
  // kOk, kWrongAck, kNoReply (erase never acknowledged), kSendFailed or kReceiveFailed.
  int ProgramAPROM(std::atomic<int32_t>* progress = nullptr);

  static std::size_t CopyBytes(uint8_t* destination, const uint8_t* source, std::size_t length);

  uint32_t packetNumber() const { return packetNumber_; }
  void setPacketNumber(uint32_t number) { packetNumber_ = number; }
  bool found() const { return found_; }
  // The product ID of the MCU found, 0 before the first detection succeeds.
  uint16_t productId() const { return productId_; }
  uint32_t imageLength() const { return imageLength_; }

 private:
  static constexpr std::size_t kReportSize = 1 + M032Packet::kSize;

  M032Packet NewCommand(uint32_t code) const;
  // Sends `command_` and waits for its acknowledgement.
  int Exchange();
  // Fetches until the reply acknowledges the packet number or `limitMs` passes.
  int AwaitAck(uint64_t limitMs);
  bool OpenCollection(const platform::HidClassInterface& candidate);

  uint16_t inputReportLength_ = 0;
  uint16_t outputReportLength_ = 0;
  std::array<uint8_t, kReportSize> inputReport_{};
  bool found_ = false;
  std::array<uint8_t, kReportSize> outputReport_{};
  platform::HidClassReaderPtr readHandle_;
  platform::HidClassWriterPtr writeHandle_;
  std::vector<uint8_t> image_;
  uint32_t imageLength_ = 0;
  const uint16_t vendorId_ = m032::kVendorId;
  uint16_t productId_ = 0;
  M032Packet reply_;
  M032Packet command_;
  uint32_t packetNumber_ = 1;
};
