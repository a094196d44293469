// The MCU application's own HID interface (0xFA19 / 0xE2C4) and the LDROM
// loader it restarts into.
//
// Both speak 64-byte packets behind report ID 0: command code at 0, packet
// number at 4, payload from 8, little-endian. The application only takes
// "run LDROM". The loader acknowledges each packet with its number + 1 at
// offset 4 (data from offset 8), erases and programs the APROM, reads and
// writes the configuration words and starts the application on "run APROM".
// Faults come from the scenario's [ldrom] section (docs/simulator.md).
#include <algorithm>
#include <array>

#include "sim/clock.h"
#include "sim/mcu.h"

namespace sim {

namespace {

// The device's own copy of its protocol constants, kept apart from the
// library's on purpose: a wrong value in the library then meets a device that
// does not answer to it, and a test fails. Do not share them with library/.
constexpr uint16_t kVendorId = 0x3B6D;
constexpr std::size_t kReportLength = 65;
constexpr std::size_t kPacketLength = 64;
using Packet = std::array<uint8_t, kPacketLength>;

enum Command : uint32_t {
  kUpdateData = 0x00,
  kUpdateAprom = 0xA0,
  kWriteConfig = 0xA1,
  kReadConfig = 0xA2,
  kSyncPacketNumber = 0xA4,
  kFirmwareVersion = 0xA6,
  kRunAprom = 0xAB,
  kRunLdrom = 0xAC,
  kDeviceId = 0xB1,
};

constexpr uint32_t kLoaderVersion = 0x27;
constexpr uint32_t kDeviceIdValue = 0x00132000;
constexpr std::size_t kFirstPacketData = 48;
constexpr std::size_t kDataPacketData = 56;

uint32_t Word(std::span<const uint8_t> bytes, std::size_t offset) {
  return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<uint32_t>(bytes[offset + 2]) << 16 | static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

void PutWord(Packet& packet, std::size_t offset, uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) packet[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The packet behind report ID 0, or nullopt for a report the MCU refuses.
std::optional<Packet> PacketOf(std::span<const uint8_t> report) {
  if (report.size() < kReportLength || report[0] != 0) return std::nullopt;
  Packet packet;
  std::copy_n(report.begin() + 1, kPacketLength, packet.begin());
  return packet;
}

// An interface with the MCU's IDs but another top-level collection (a
// consumer-control collection, say); it refuses every report.
Bus::HidInterface OtherCollection(uint16_t productId) {
  HidInterfaceInfo info;
  info.vendorId = kVendorId;
  info.productId = productId;
  info.interfaceNumber = 1;
  info.usagePage = 0x000C;
  info.usage = 0x0001;
  info.inputReportLength = 3;
  info.outputReportLength = 0;
  return {info, std::make_shared<HidEndpoint>()};
}

void AddMcuInterfaces(Mcu& mcu, Bus& bus, uint16_t productId, std::shared_ptr<HidEndpoint> endpoint,
                      std::vector<std::string>& paths) {
  std::vector<Bus::HidInterface> interfaces;
  if (mcu.scenario().GetBool("ldrom", "other_collection_first", false))
    interfaces.push_back(OtherCollection(productId));
  HidInterfaceInfo info;
  info.vendorId = kVendorId;
  info.productId = productId;
  interfaces.emplace_back(info, std::move(endpoint));
  for (auto& path : bus.AddHidDevice(std::move(interfaces))) paths.push_back(std::move(path));
}

class ApplicationEndpoint : public HidEndpoint {
 public:
  ApplicationEndpoint(Mcu& mcu, uint16_t productId) : mcu_(mcu), productId_(productId) {}

  bool Write(std::span<const uint8_t> report) override {
    const auto packet = PacketOf(report);
    if (!packet) return false;
    // Restarts into the loader: this interface goes away, the loader's comes.
    if (Word(*packet, 0) == kRunLdrom) mcu_.EnterLdrom(productId_);
    return true;
  }

  // The application sends nothing unasked.
  int Read(std::span<uint8_t>, int timeoutMs) override {
    if (timeoutMs > 0) clock::Advance(static_cast<uint32_t>(timeoutMs));
    return 0;
  }

  bool GetInputReport(std::span<uint8_t> out) override {
    std::fill(out.begin(), out.end(), 0);
    return true;
  }

 private:
  Mcu& mcu_;
  const uint16_t productId_;
};

class LdromEndpoint : public HidEndpoint {
 public:
  explicit LdromEndpoint(Mcu& mcu) : mcu_(mcu) {
    const Scenario& sc = mcu.scenario();
    eraseMs_ = static_cast<uint32_t>(sc.GetInt("ldrom", "erase_ms", 2000));
    wrongAckAt_ = sc.GetInt("ldrom", "wrong_ack_at", 0);
    wrongAckRepeats_ = sc.GetInt("ldrom", "wrong_ack_repeats", 1);
    silentAt_ = sc.GetInt("ldrom", "silent_at", 0);
    failSendAt_ = sc.GetInt("ldrom", "fail_send_at", 0);
    failFetchAt_ = sc.GetInt("ldrom", "fail_fetch_at", 0);
  }

  bool Write(std::span<const uint8_t> report) override {
    std::lock_guard lock(mutex_);
    ++writes_;
    if (writes_ == failSendAt_) return false;
    const auto packet = PacketOf(report);
    if (!packet) return false;
    const uint32_t command = Word(*packet, 0);
    if (command == kRunAprom) {
      mcu_.RunApplication();  // no reply: the loader is gone
      return true;
    }
    Packet reply{};
    PutWord(reply, 4, Word(*packet, 4) + 1);
    Handle(command, *packet, reply);
    if (writes_ == silentAt_) return true;  // the reply never comes
    pending_ = reply;
    wrongLeft_ = writes_ == wrongAckAt_ ? wrongAckRepeats_ : 0;
    if (command != kUpdateAprom) readyAtMs_ = clock::NowMs();
    return true;
  }

  bool GetInputReport(std::span<uint8_t> out) override {
    std::lock_guard lock(mutex_);
    ++fetches_;
    if (fetches_ == failFetchAt_ || out.size() < kReportLength) return false;
    // Until the loader has finished, the report still holds the last reply.
    if (clock::NowMs() >= readyAtMs_) {
      shown_ = pending_;
      if (wrongLeft_ > 0) {
        --wrongLeft_;
        PutWord(shown_, 4, Word(pending_, 4) - 2);  // the previous packet's number
      }
    }
    out[0] = 0;
    std::copy(shown_.begin(), shown_.end(), out.begin() + 1);
    std::fill(out.begin() + kReportLength, out.end(), 0);
    return true;
  }

 private:
  void Handle(uint32_t command, const Packet& packet, Packet& reply) {
    std::lock_guard lock(mcu_.mutex());
    auto& config = mcu_.config();
    auto& flash = mcu_.aprom();
    switch (command) {
      case kFirmwareVersion: PutWord(reply, 8, kLoaderVersion); break;
      case kDeviceId: PutWord(reply, 8, kDeviceIdValue); break;
      case kReadConfig:
        for (std::size_t i = 0; i < 3; ++i) PutWord(reply, 8 + 4 * i, config[i]);
        break;
      case kWriteConfig:
        for (std::size_t i = 0; i < 3; ++i) config[i] = Word(packet, 8 + 4 * i);
        break;
      case kUpdateAprom: {
        std::fill(flash.begin(), flash.end(), 0xFF);
        readyAtMs_ = clock::NowMs() + eraseMs_;
        cursor_ = Word(packet, 8);
        remaining_ = Word(packet, 12);
        Program(std::span(packet).subspan(16, kFirstPacketData));
        break;
      }
      case kUpdateData: Program(std::span(packet).subspan(8, kDataPacketData)); break;
      default: break;  // sync and anything else: acknowledged only
    }
  }

  // Writes the next bytes of the image, never past its length or the flash.
  void Program(std::span<const uint8_t> data) {
    auto& flash = mcu_.aprom();
    const std::size_t count = std::min<std::size_t>(data.size(), remaining_);
    for (std::size_t i = 0; i < count && cursor_ < flash.size(); ++i) flash[cursor_++] = data[i];
    remaining_ -= static_cast<uint32_t>(count);
  }

  Mcu& mcu_;
  std::mutex mutex_;
  uint32_t eraseMs_ = 0;
  int64_t wrongAckAt_ = 0, wrongAckRepeats_ = 0, silentAt_ = 0, failSendAt_ = 0, failFetchAt_ = 0;
  int64_t writes_ = 0;
  int64_t fetches_ = 0;
  int64_t wrongLeft_ = 0;
  Packet pending_{};  // reply to the last packet
  Packet shown_{};    // what a fetch sees now
  uint64_t readyAtMs_ = 0;
  std::size_t cursor_ = 0;
  uint32_t remaining_ = 0;
};

}  // namespace

void AddApplicationHidInterfaces(Mcu& mcu, Bus& bus, uint16_t productId, std::vector<std::string>& paths) {
  AddMcuInterfaces(mcu, bus, productId, std::make_shared<ApplicationEndpoint>(mcu, productId), paths);
}

void AddLdromInterfaces(Mcu& mcu, Bus& bus, uint16_t productId, std::vector<std::string>& paths) {
  AddMcuInterfaces(mcu, bus, productId, std::make_shared<LdromEndpoint>(mcu), paths);
}

}  // namespace sim
