// The MCU's ISP loader and its two HID interfaces.
#include "sim/mcu_isp_loader.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "sim/bus.h"
#include "sim/clock.h"
#include "sim/mcu.h"
#include "sim/trace.h"

namespace sim {

namespace {

// The device's own copy of its protocol constants, kept apart from the
// library's on purpose: a wrong value in the library then meets a device that
// does not answer to it, and a test fails. Do not share them with library/.
constexpr uint32_t kConnect = 0xAE;
constexpr uint32_t kSync = 0xA4;
constexpr uint32_t kGetVersion = 0xA6;
constexpr uint32_t kGetDeviceId = 0xB1;
constexpr uint32_t kReadConfig = 0xA2;
constexpr uint32_t kWriteConfig = 0xA1;
constexpr uint32_t kUpdateAprom = 0xA0;
constexpr uint32_t kProgramData = 0x00;
constexpr uint32_t kRunAprom = 0xAB;

// The start packet's payload holds the start address and total length before its data, which
// leaves 64 − 8 − 8 = 48 data bytes; a data packet has only the 8-byte header, leaving 56.
constexpr std::size_t kStartPacketBytes = 48;
constexpr std::size_t kDataPacketBytes = 56;
constexpr uint32_t kEraseMs = 200;

// CAN command words.
constexpr uint32_t kCanDeviceId = 0xB1000000;
constexpr uint32_t kCanReadConfig = 0xA2000000;
constexpr uint32_t kCanRunAprom = 0xAB000000;
// CAN addresses configuration word i at this base + 4·i, so word 2 is 0x00300008. This range lies
// above the 128 KiB APROM, so it cannot be confused with a flash address.
constexpr uint32_t kCanConfigBase = 0x00300000;

// The caller must supply at least at + 4 bytes.
uint32_t Le32(std::span<const uint8_t> b, std::size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(b[at + 3]) << 24;
}

void PutLe32(std::span<uint8_t> b, std::size_t at, uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

IspLoader::IspLoader(Mcu& mcu)
    : mcu_(mcu),
      deviceId_(static_cast<uint32_t>(mcu.scenario().GetInt("isp", "device_id", 0x00235100))),
      version_(static_cast<uint8_t>(mcu.scenario().GetInt("isp", "loader_version", 0x38))) {}

std::optional<IspLoader::Packet> IspLoader::HandlePacket(std::span<const uint8_t> request) {
  // Shorter requests get no reply, and longer ones are cut to 64 bytes.
  if (request.size() < kPacketSize) return std::nullopt;
  request = request.first(kPacketSize);
  const uint32_t command = Le32(request, 0);
  const uint32_t number = Le32(request, 4);
  const auto payload = request.subspan(8);
  uint16_t checksum = 0;
  // The checksum is a 16-bit wrapping sum of all 64 request bytes, returned little-endian in reply
  // bytes 0–1: a sum of 0x1234 gives 34 12.
  for (const uint8_t b : request) checksum = static_cast<uint16_t>(checksum + b);

  Packet reply{};
  const auto data = std::span<uint8_t>(reply).subspan(8);
  if (command == kConnect) {
    // Connect is answered whatever its number, and the next request must carry 3. A sync carrying
    // 7 makes 9 the expected number.
    expectedNumber_ = 3;
    PutLe32(data, 0, deviceId_);
  } else if (command == kSync) {
    expectedNumber_ = Le32(payload, 0) + 2;
  } else {
    // Until a connect or sync arrives, expectedNumber_ is empty and every other request is
    // dropped. The number advances before the command runs, so a request refused below still moves
    // it on by 2.
    if (!expectedNumber_ || number != *expectedNumber_) return std::nullopt;
    expectedNumber_ = number + 2;
    switch (command) {
      case kGetVersion: data[0] = version_; break;
      case kGetDeviceId: PutLe32(data, 0, deviceId_); break;
      case kReadConfig: {
        std::lock_guard lock(mcu_.mutex());
        for (std::size_t i = 0; i < 4; ++i) PutLe32(data, 4 * i, mcu_.config()[i]);
        break;
      }
      case kWriteConfig:
        for (std::size_t i = 0; i < 4; ++i) PutLe32(data, 4 * i, WriteConfigWord(i, Le32(payload, 4 * i)));
        break;
      case kUpdateAprom: {
        const uint32_t start = Le32(payload, 0);
        const uint32_t total = Le32(payload, 4);
        // The subtraction form avoids overflow in start + total. Start 126976 with total 8192 is
        // refused because only 4096 bytes remain.
        if (start > Mcu::kApromSize || total > Mcu::kApromSize - start) return std::nullopt;
        {
          // The start packet erases the whole APROM.
          std::lock_guard lock(mcu_.mutex());
          // The whole APROM is erased whatever the start address, and then the clock moves on by
          // the erase time.
          std::fill(mcu_.aprom().begin(), mcu_.aprom().end(), uint8_t{0xFF});
        }
        clock::Advance(kEraseMs);
        programming_ = true;
        nextAddress_ = start;
        remaining_ = total;
        // With total 100, the start packet writes 48 bytes and one data packet writes the
        // remaining 52, which ends programming. With total 0, programming ends straight away.
        const std::size_t n = std::min<std::size_t>(remaining_, kStartPacketBytes);
        Program(nextAddress_, payload.subspan(8, n));
        ++programmingPackets_;
        break;
      }
      case kProgramData: {
        // After the last chunk, programming_ is false, so further data packets get no reply.
        if (!programming_) return std::nullopt;
        const std::size_t n = std::min<std::size_t>(remaining_, kDataPacketBytes);
        Program(nextAddress_, payload.first(n));
        ++programmingPackets_;
        break;
      }
      case kRunAprom: mcu_.RunApplication(); return std::nullopt;
      default: break;  // unknown commands are answered without data
    }
  }
  reply[0] = static_cast<uint8_t>(checksum);
  reply[1] = static_cast<uint8_t>(checksum >> 8);
  // The reply carries the request's number + 1 at offset 4; bytes 2–3 stay zero.
  PutLe32(reply, 4, number + 1);
  return reply;
}

// The device-id and read-config commands are tested before the ranges. Commands in [base, base +
// 16) that are multiples of 4 write a configuration word, and any other command below the APROM
// size is an address for a four-byte little-endian write.
std::optional<IspLoader::CanReply> IspLoader::HandleCanFrame(uint32_t command, uint32_t value) {
  if (command == kCanDeviceId) return CanReply{command, deviceId_};
  if (command == kCanReadConfig) {
    // For a value below the base, the index wraps to a huge number. That case, an index of 4 or
    // more, or an unaligned value is answered with 0.
    const uint32_t index = (value - kCanConfigBase) / 4;
    if (value < kCanConfigBase || index >= 4 || value % 4 != 0) return CanReply{command, 0};
    std::lock_guard lock(mcu_.mutex());
    return CanReply{command, mcu_.config()[index]};
  }
  if (command >= kCanConfigBase && command < kCanConfigBase + 16 && command % 4 == 0) {
    return CanReply{command, WriteConfigWord((command - kCanConfigBase) / 4, value)};
  }
  if (command == kCanRunAprom) {
    mcu_.RunApplication();
    return std::nullopt;
  }
  if (command < Mcu::kApromSize) {
    std::array<uint8_t, 4> bytes{};
    PutLe32(bytes, 0, value);
    // A write at the APROM's end is clipped: address 131070 stores 2 bytes, while the reply still
    // echoes the full value.
    const std::size_t n = std::min<std::size_t>(4, Mcu::kApromSize - command);
    {
      std::lock_guard lock(mcu_.mutex());
      std::copy_n(bytes.begin(), n, mcu_.aprom().begin() + command);
    }
    return CanReply{command, value};
  }
  return std::nullopt;
}

// Words 2 and 3 hold settings that the update must hand back as it read them;
// a write that changes them is refused and the stored word is returned.
uint32_t IspLoader::WriteConfigWord(std::size_t index, uint32_t value) {
  std::lock_guard lock(mcu_.mutex());
  uint32_t& word = mcu_.config()[index];
  // Words 0 and 1 take any value. The reply is always the stored word, so the host can see whether
  // its write took.
  if (index >= 2 && value != word) {
    trace::Record("isp").Str("op", "config_rejected").Int("word", static_cast<int64_t>(index)).Int("value", value);
    return word;
  }
  word = value;
  return word;
}

// Bounds come from the start packet's check and from remaining_, which keep nextAddress_ +
// remaining_ within the APROM.
void IspLoader::Program(uint32_t address, std::span<const uint8_t> bytes) {
  {
    std::lock_guard lock(mcu_.mutex());
    std::copy(bytes.begin(), bytes.end(), mcu_.aprom().begin() + address);
  }
  nextAddress_ = address + static_cast<uint32_t>(bytes.size());
  remaining_ -= static_cast<uint32_t>(bytes.size());
  if (remaining_ == 0) programming_ = false;
}

namespace {

// Faults of the scenario's [isp] section, counted over one appearance of the
// loader (both interfaces together; writes and reads count from 1).
struct Faults {
  int64_t failedOpens = 0;
  // These are 1-based write and read indices at which the named fault fires.
  std::set<int64_t> failWrite, failRead, badChecksum, badPacketNumber, noReply;
  int64_t vanishAfterPackets = 0;

  explicit Faults(const Scenario& sc) {
    failedOpens = sc.GetInt("isp", "open_fails", 0);
    vanishAfterPackets = sc.GetInt("isp", "vanish_after_packets", 0);
    auto list = [&](const char* key) {
      const auto v = sc.GetIntList("isp", key);
      return std::set<int64_t>(v.begin(), v.end());
    };
    failWrite = list("fail_write");
    failRead = list("fail_read");
    badChecksum = list("bad_checksum");
    badPacketNumber = list("bad_packet_number");
    noReply = list("no_reply");
  }
};

// What both interfaces of one loader appearance share.
struct LoaderState {
  // A fresh state per appearance restarts the counters and the packet-number tracking. Both
  // endpoints share it through shared_ptr, so it lives as long as either one.
  LoaderState(Mcu& m, Bus& b) : mcu(m), bus(b), loader(m), faults(m.scenario()) {}
  Mcu& mcu;
  Bus& bus;
  std::mutex mutex;
  IspLoader loader;
  Faults faults;
  std::vector<std::string> paths;
  int64_t opens = 0, writes = 0, reads = 0;
  bool vanished = false;
};

class LoaderEndpoint : public HidEndpoint, public HidOpenGate {
 public:
  LoaderEndpoint(std::shared_ptr<LoaderState> state, bool bridge) : state_(std::move(state)), bridge_(bridge) {}

  bool AcceptOpen() override {
    std::lock_guard lock(state_->mutex);
    // With open_fails 2, the first two opens of either interface are refused and the third
    // succeeds.
    return ++state_->opens > state_->faults.failedOpens;
  }

  bool Write(std::span<const uint8_t> report) override {
    std::unique_lock lock(state_->mutex);
    // The index is taken before any check, so failed or refused writes still use up an index and
    // the fault lists follow the host's write attempts.
    const int64_t index = ++state_->writes;
    if (state_->vanished || state_->faults.failWrite.contains(index)) return false;
    // A report is report ID 0 followed by the 64-byte packet.
    if (report.size() < 1 + IspLoader::kPacketSize || report[0] != 0) return false;
    IspLoader::Packet request;
    std::copy_n(report.begin() + 1, IspLoader::kPacketSize, request.begin());

    std::optional<IspLoader::Packet> reply;
    // On the bridge, byte 1 routes the request: 6 is a CAN frame with its command at bytes 2–5 and
    // its value at 6–9, and 3–5 are ISP packets. Other values succeed without a reply. The direct
    // interface passes every packet on.
    if (bridge_ && request[1] == 6) {
      if (const auto can = state_->loader.HandleCanFrame(Le32(request, 2), Le32(request, 6))) {
        reply.emplace();
        PutLe32(*reply, 0, can->command);
        PutLe32(*reply, 4, can->value);
      }
    } else if (!bridge_ || (request[1] >= 3 && request[1] <= 5)) {
      request[1] = 0;  // the bridge takes its routing byte off before passing the packet on
      reply = state_->loader.HandlePacket(request);
    }
    if (!reply) return true;

    auto& f = state_->faults;
    // The packet that reaches the threshold has already been programmed but gets no reply. With a
    // threshold of 3, the start packet and two data packets land before the loader leaves.
    if (f.vanishAfterPackets > 0 && state_->loader.programmingPackets() >= f.vanishAfterPackets) {
      Vanish(lock);
      return true;
    }
    if (f.noReply.contains(index)) return true;
    // A bad checksum flips bits in its low byte, and a bad packet number is raised by 2.
    if (f.badChecksum.contains(index)) (*reply)[0] ^= 0x5A;
    if (f.badPacketNumber.contains(index)) (*reply)[4] += 2;
    // Each endpoint has its own queue, so a reply is read only from the interface that took the
    // request.
    replies_.push_back(*reply);
    return true;
  }

  int Read(std::span<uint8_t> out, int timeoutMs) override {
    std::unique_lock lock(state_->mutex);
    const int64_t index = ++state_->reads;
    if (state_->vanished) return -1;
    if (state_->faults.failRead.contains(index)) {
      // A failed read also discards the oldest queued reply.
      if (!replies_.empty()) replies_.pop_front();  // the report is lost with the failed transfer
      return -1;
    }
    if (replies_.empty()) {
      // With nothing queued, simulated time moves on by the timeout, outside the lock, with
      // negatives taken as 0, and the read returns 0 bytes.
      lock.unlock();
      clock::Advance(static_cast<uint32_t>(std::max(timeoutMs, 0)));
      return 0;
    }
    const auto reply = replies_.front();
    replies_.pop_front();
    // The reply is copied without a report ID and cut to the buffer's size.
    const std::size_t n = std::min(out.size(), reply.size());
    std::copy_n(reply.begin(), n, out.begin());
    return static_cast<int>(n);
  }

 private:
  // The loader drops off the bus, as when the cable is pulled.
  void Vanish(std::unique_lock<std::mutex>& lock) {
    state_->vanished = true;
    // The paths are copied so the bus removals can run after the state's lock is released.
    const auto paths = state_->paths;
    trace::Record("isp").Str("op", "vanish");
    lock.unlock();
    for (const auto& p : paths) state_->bus.Remove(p);
  }

  std::shared_ptr<LoaderState> state_;
  bool bridge_;
  std::deque<IspLoader::Packet> replies_;
};

}  // namespace

void AddIspLoaderInterfaces(Mcu& mcu, Bus& bus, std::vector<std::string>& paths) {
  auto state = std::make_shared<LoaderState>(mcu, bus);
  HidInterfaceInfo direct;
  direct.vendorId = 0x3B6D;
  direct.productId = 0xE731;
  direct.interfaceNumber = 0;
  HidInterfaceInfo bridge = direct;
  bridge.interfaceNumber = 5;
  // The lock is held while the interfaces are added, so no endpoint reads state->paths before it
  // is set.
  std::lock_guard lock(state->mutex);
  state->paths = bus.AddHidDevice({{direct, std::make_shared<LoaderEndpoint>(state, false)},
                                   {bridge, std::make_shared<LoaderEndpoint>(state, true)}});
  paths.insert(paths.end(), state->paths.begin(), state->paths.end());
}

}  // namespace sim
