// Helpers of the ISP tests: a scripted HID interface standing in for the
// loader, and readers of the wire trace.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/bus.h"
#include "sim/kt900.h"
#include "sim/scenario.h"
#include "sim/trace.h"
#include "support/wire_trace.h"

namespace isp_test {

using wire_trace::Field;
using wire_trace::FromHex;

using Bytes = std::vector<uint8_t>;

inline uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// The sum of report bytes 1..64.
inline uint16_t SumOfPacket(std::span<const uint8_t> report) {
  uint16_t sum = 0;
  for (std::size_t i = 1; i < 65 && i < report.size(); ++i) sum = static_cast<uint16_t>(sum + report[i]);
  return sum;
}

// The reply a well-behaved loader gives to `report` (64 bytes, no report ID).
inline Bytes GoodReply(std::span<const uint8_t> report, Bytes data = {}) {
  Bytes reply(64, 0);
  const uint16_t sum = SumOfPacket(report);
  reply[0] = static_cast<uint8_t>(sum);
  reply[1] = static_cast<uint8_t>(sum >> 8);
  const uint32_t number = Le32(&report[5]) + 1;
  for (int i = 0; i < 4; ++i) reply[4 + static_cast<std::size_t>(i)] = static_cast<uint8_t>(number >> (8 * i));
  for (std::size_t i = 0; i < data.size() && 8 + i < reply.size(); ++i) reply[8 + i] = data[i];
  return reply;
}

// A HID interface whose answers the test decides: every written report is
// kept, and `answer` (when set) makes the reply that the next read returns.
class ScriptedHid : public sim::HidEndpoint {
 public:
  std::vector<Bytes> writes;
  std::deque<Bytes> replies;
  std::function<std::optional<Bytes>(std::span<const uint8_t>)> answer = [](std::span<const uint8_t> r) {
    return std::optional<Bytes>(GoodReply(r));
  };
  bool failWrites = false;

  bool Write(std::span<const uint8_t> report) override {
    if (failWrites) return false;
    writes.emplace_back(report.begin(), report.end());
    if (answer) {
      if (auto reply = answer(report)) replies.push_back(std::move(*reply));
    }
    return true;
  }
  int Read(std::span<uint8_t> out, int) override {
    if (replies.empty()) return 0;
    const Bytes reply = replies.front();
    replies.pop_front();
    const std::size_t n = std::min(out.size(), reply.size());
    std::copy_n(reply.begin(), n, out.begin());
    return static_cast<int>(n);
  }
};

// A device without the ISP loader, then `hid` on the bus as 0x3B6D:0xE731.
inline std::shared_ptr<ScriptedHid> InstallScriptedLoader(int interfaceNumber = 0) {
  sim::Reset(sim::Scenario::Parse("[mcu]\nswitch_shows = fa19\n"));
  auto hid = std::make_shared<ScriptedHid>();
  sim::HidInterfaceInfo info;
  info.vendorId = 0x3B6D;
  info.productId = 0xE731;
  info.interfaceNumber = interfaceNumber;
  sim::Device().bus().AddHid(info, hid);
  return hid;
}

// Trace lines of one channel (and op, when given).
inline std::vector<std::string> TraceOf(const std::string& channel, const std::string& op = "") {
  std::vector<std::string> out;
  for (const auto& line : sim::trace::Lines()) {
    if (Field(line, "ch") != channel) continue;
    if (!op.empty() && Field(line, "op") != op) continue;
    out.push_back(line);
  }
  return out;
}

// Reports written on the hid channel, in order.
inline std::vector<Bytes> HidWrites() {
  std::vector<Bytes> out;
  for (const auto& line : TraceOf("hid", "write")) out.push_back(FromHex(Field(line, "data")));
  return out;
}

// Sum of the library's pauses.
inline uint64_t PausedMs() { return wire_trace::PausedMs(sim::trace::Lines()); }

}  // namespace isp_test
