/*
 * Drives the MCU's loader over HID reports. DetectDevice finds and opens the loader's vendor
 * collection, and LoadAPROMFile fills a zero-padded image buffer. Each command is built in
 * command_ by NewCommand, sent by SendPacket and acknowledged through AwaitAck into reply_; every
 * exchange moves packetNumber_ 2 on, because the loader answers a packet numbered n with n + 1. A
 * send or receive failure closes both handles, so DetectDevice must succeed again before more
 * traffic.
 */
#include "isp/cm032_updater_new.h"

#include <algorithm>
#include <cstdio>

#include "platform/clock.h"
#include "platform/package_file.h"
#include "text.h"

namespace {

// Each code goes into word 0 of a packet. kUpdateData, 0, marks every data packet after the first
// of ProgramAPROM.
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

constexpr uint16_t kLoaderUsagePage = 0xFF00;
constexpr uint16_t kLoaderUsage = 0x01;
constexpr uint64_t kReplyLimitMs = 1000;
// The erase is given 3 s before the first fetch; a loader that has not
// answered 10 s later is not going to.
constexpr uint32_t kErasePauseMs = 3000;
constexpr uint64_t kEraseReplyLimitMs = 10000;
// The pause between sending a data packet and fetching its single reply.
constexpr uint32_t kDataPacePauseMs = 50;
// The first packet spends bytes 0 to 15 on code, number, word 8 and length, leaving 64 - 16 = 48
// image bytes. Data packets spend only 8 bytes on code and number, leaving 64 - 8 = 56.
constexpr std::size_t kFirstPacketData = 48;
constexpr std::size_t kDataPacketData = 56;

}  // namespace

// Little-endian: bytes 01 02 03 04 at offset give 0x04030201.
uint32_t M032Packet::Word(std::size_t offset) const {
  return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<uint32_t>(bytes[offset + 2]) << 16 | static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

void M032Packet::SetWord(std::size_t offset, uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The buffer always holds kImageCapacity bytes, zero past the loaded length, so a packet reaching
// past the image copies zeros and stays inside the buffer.
CM032UpdaterNew::CM032UpdaterNew() : image_(m032::kImageCapacity, 0) {}

CM032UpdaterNew::~CM032UpdaterNew() { CloseHandles(); }

void CM032UpdaterNew::CloseHandles() {
  readHandle_.reset();
  writeHandle_.reset();
}

// Both directions must open, or the candidate is skipped and neither handle is kept.
bool CM032UpdaterNew::OpenCollection(const platform::HidClassInterface& candidate) {
  platform::HidClassWriterPtr writer(platform::OpenHidClassWriter(candidate.path));
  platform::HidClassReaderPtr reader(platform::OpenHidClassReader(candidate.path));
  if (!writer || !reader) return false;
  writeHandle_ = std::move(writer);
  readHandle_ = std::move(reader);
  inputReportLength_ = candidate.inputReportLength;
  outputReportLength_ = candidate.outputReportLength;
  return true;
}

int CM032UpdaterNew::DetectDevice() {
  found_ = false;
  // The MCU comes back as a new device after a restart: old handles are dead.
  CloseHandles();
  const auto interfaces = platform::ListHidClassInterfaces();
  for (const uint16_t productId : m032::kProductIds) {
    // After a detection has settled productId_, only that ID is tried.
    if (productId_ != 0 && productId != productId_) continue;
    for (const auto& candidate : interfaces) {
      // Only the vendor collection is the loader's; the MCU may show others.
      if (candidate.vendorId != vendorId_ || candidate.productId != productId ||
          candidate.usagePage != kLoaderUsagePage || candidate.usage != kLoaderUsage) {
        continue;
      }
      if (OpenCollection(candidate)) {
        found_ = true;
        productId_ = productId;
        break;
      }
    }
    if (found_) break;
  }
  std::printf("%s", found_ ? "Device detected\n\r" : "Device not detected\n\r");
  return found_ ? m032::kOk : m032::kNotFound;
}

int CM032UpdaterNew::SendPacket(const M032Packet& packet) {
  // Byte 0 is report ID 0 and bytes 1 to 64 hold the packet. The length sent is the collection's
  // output report length, capped at 65.
  outputReport_[0] = 0;
  CopyBytes(outputReport_.data() + 1, packet.bytes.data(), M032Packet::kSize);
  const std::size_t length = std::min<std::size_t>(outputReportLength_, outputReport_.size());
  if (!writeHandle_ || !platform::SetOutputReport(writeHandle_.get(), std::span(outputReport_).first(length))) {
    CloseHandles();
    return m032::kSendFailed;
  }
  return m032::kOk;
}

int CM032UpdaterNew::ReceivePacket(M032Packet& packet) {
  // Cleared first, so a short report leaves zeros in the packet's tail rather than bytes of the
  // previous reply.
  inputReport_.fill(0);
  const std::size_t length = std::min<std::size_t>(inputReportLength_, inputReport_.size());
  if (!readHandle_ || !platform::GetInputReport(readHandle_.get(), std::span(inputReport_).first(length))) {
    CloseHandles();
    return m032::kReceiveFailed;
  }
  CopyBytes(packet.bytes.data(), inputReport_.data() + 1, M032Packet::kSize);
  return m032::kOk;
}

int CM032UpdaterNew::LoadAPROMFile(const std::u16string& path) {
  // Cleared before the read, so a refused file leaves an empty image, not the one loaded before.
  std::fill(image_.begin(), image_.end(), 0);
  imageLength_ = 0;
  // A larger image is refused, never cut to the buffer.
  const platform::PackageFile file = platform::ReadPackageFile(text::ToUtf8(path), {1, m032::kImageCapacity});
  if (!file.ok()) {
    std::printf("APROM FILE OPEN FALSE\n\r");
    return m032::kImageRefused;
  }
  std::copy(file.bytes.begin(), file.bytes.end(), image_.begin());
  imageLength_ = static_cast<uint32_t>(file.bytes.size());
  return m032::kOk;
}

M032Packet CM032UpdaterNew::NewCommand(uint32_t code) const {
  M032Packet packet;
  packet.SetWord(0, code);
  packet.SetWord(4, packetNumber_);
  return packet;
}

// A reply numbered packetNumber_ + 1 acknowledges the packet: for example, command 1 is
// acknowledged by reply 2, and the next command is 3. Replies with other numbers are fetched over
// until limitMs has passed; the time is checked only after such a reply, and a failed fetch ends
// the wait at once.
int CM032UpdaterNew::AwaitAck(uint64_t limitMs) {
  const uint64_t start = platform::TickCount();
  for (;;) {
    if (const int result = ReceivePacket(reply_); result != m032::kOk) return result;
    if (reply_.number() == packetNumber_ + 1) {
      packetNumber_ += 2;
      return m032::kOk;
    }
    if (platform::TickCount() - start > limitMs) return m032::kNoReply;
  }
}

int CM032UpdaterNew::Exchange() {
  if (const int result = SendPacket(command_); result != m032::kOk) return result;
  return AwaitAck(kReplyLimitMs);
}

int CM032UpdaterNew::SyncPacketNumber() {
  command_ = NewCommand(kSyncPacketNumber);
  // The current number is also sent as the payload at offset 8.
  command_.SetWord(8, packetNumber_);
  return Exchange();
}

int CM032UpdaterNew::ReadFwVersion() {
  command_ = NewCommand(kFirmwareVersion);
  const int result = Exchange();
  if (result == m032::kOk) std::printf("fw version:0x%x\n\r", reply_.Word(8));
  return result;
}

int CM032UpdaterNew::ReadDeviceId() {
  command_ = NewCommand(kDeviceId);
  const int result = Exchange();
  if (result == m032::kOk) std::printf("Pid=x%x\n\r", reply_.Word(8));
  return result;
}

int CM032UpdaterNew::ReadConfig() {
  command_ = NewCommand(kReadConfig);
  const int result = Exchange();
  if (result == m032::kOk) {
    std::printf("config0: 0x%x\n\r", reply_.Word(8));
    std::printf("config1: 0x%x\n\r", reply_.Word(12));
    std::printf("config2: 0x%x\n\r", reply_.Word(16));
    std::printf("\n\r");
  }
  return result;
}

int CM032UpdaterNew::WriteConfig(uint32_t config0, uint32_t config1, uint32_t config2) {
  command_ = NewCommand(kWriteConfig);
  command_.SetWord(8, config0);
  command_.SetWord(12, config1);
  command_.SetWord(16, config2);
  return Exchange();
}

int CM032UpdaterNew::RunAPROM() {
  command_ = NewCommand(kRunAprom);
  if (const int result = SendPacket(command_); result != m032::kOk) return result;
  // No acknowledgement is awaited, but the number still moves 2 on, as after an acknowledged
  // command.
  packetNumber_ += 2;
  return m032::kOk;
}

int CM032UpdaterNew::RunLDROM() {
  command_ = NewCommand(kRunLdrom);
  if (const int result = SendPacket(command_); result != m032::kOk) return result;
  packetNumber_ += 2;
  return m032::kOk;
}

int CM032UpdaterNew::ProgramAPROM(std::atomic<int32_t>* progress) {
  command_ = NewCommand(kUpdateAprom);
  // Word 8 is 0 and word 12 is the image length. Bytes 16 to 63 take the first 48 image bytes,
  // which are zeros where the image is shorter.
  command_.SetWord(8, 0);
  command_.SetWord(12, imageLength_);
  CopyBytes(command_.bytes.data() + 16, image_.data(), kFirstPacketData);
  if (const int result = SendPacket(command_); result != m032::kOk) return result;

  std::printf("Waiting chip erase...\n\r");
  // The fetching starts only after the 3 s pause, and then waits up to 10 s more for the
  // acknowledgement.
  platform::Sleep(kErasePauseMs);
  if (const int result = AwaitAck(kEraseReplyLimitMs); result != m032::kOk) return result;
  std::printf("erase down\n\r");

  // Each pass sends image bytes pos to pos + 55. For example, a 200-byte image gives packets at
  // 48, 104 and 160, and the last one carries 40 bytes followed by zeros.
  for (uint32_t pos = kFirstPacketData; pos < imageLength_; pos += kDataPacketData) {
    // The share of bytes sent before this packet: 24 for pos 48 of 200. A value of 100 is never
    // stored here.
    const float percent = static_cast<float>(pos) / static_cast<float>(imageLength_) * 100.0f;
    std::printf("Process=%.2f %%\r", static_cast<double>(percent));
    // The poller on another thread needs the whole value, not an ordering.
    if (progress != nullptr) progress->store(static_cast<int32_t>(percent), std::memory_order_relaxed);

    command_ = NewCommand(kUpdateData);
    CopyBytes(command_.bytes.data() + 8, image_.data() + pos,
              std::min<std::size_t>(kDataPacketData, imageLength_ - pos));
    if (const int result = SendPacket(command_); result != m032::kOk) return result;
    platform::Sleep(kDataPacePauseMs);
    // There is exactly one fetch per data packet, with no waiting over other replies as in
    // AwaitAck: any other number ends the programming.
    if (const int result = ReceivePacket(reply_); result != m032::kOk) return result;
    if (reply_.number() != packetNumber_ + 1) {
      std::printf("error\n\r");
      return m032::kWrongAck;
    }
    packetNumber_ += 2;
  }
  std::printf("\r                                ");
  std::printf("\r program progrss: 100%% \n\r");
  return m032::kOk;
}

// Returns the count copied, which is always length.
std::size_t CM032UpdaterNew::CopyBytes(uint8_t* destination, const uint8_t* source, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) destination[i] = source[i];
  return length;
}
