// The HID transport, the CAN bridge and the simulated loader's own checks.
#include <gtest/gtest.h>

#include "isp/hid_io2.h"
#include "isp/isp_ld_cmd2.h"
#include "isp_test_support.h"
#include "sim/clock.h"
#include "sim/mcu.h"

using isp_test::Bytes;
using isp_test::Le32;

namespace {

// In this scenario the loader is on the bus from the start, so the tests open 0x3B6D:0xE731
// directly; interfaces 0 and 5 are present and 3 is not.
constexpr const char* kLoaderShown = "[mcu]\nshown_at_start = true\nswitch_shows = e731\n";

TEST(HidIo2, OpensTheFirstMatchingInterfaceOrTheNumberedOne) {
  sim::Reset(sim::Scenario::Parse(kLoaderShown));
  CHidIO2 any;
  ASSERT_TRUE(any.OpenDevice(0x3B6D, 0xE731, CHidIO2::kAnyInterface));
  // The device path carries the interface number as ":N/", which is how these checks tell which
  // interface was opened.
  EXPECT_NE(any.GetDevicePath().find(u":0/"), std::u16string::npos);
  CHidIO2 bridge;
  ASSERT_TRUE(bridge.OpenDevice(0x3B6D, 0xE731, 5));
  EXPECT_NE(bridge.GetDevicePath().find(u":5/"), std::u16string::npos);
  // An open device stays as it is, whatever is asked for.
  EXPECT_TRUE(bridge.OpenDevice(0x1111, 0x2222, 0));
  EXPECT_NE(bridge.GetDevicePath().find(u":5/"), std::u16string::npos);

  CHidIO2 none;
  sim::trace::Clear();
  EXPECT_FALSE(CHidIO2::IsDevicePresent(0x3B6D, 0x1234, CHidIO2::kAnyInterface));
  EXPECT_FALSE(CHidIO2::IsDevicePresent(0x3B6D, 0xE731, 3));
  EXPECT_TRUE(CHidIO2::IsDevicePresent(0x3B6D, 0xE731, 5));
  // IsDevicePresent only looks; the cleared trace shows it opened nothing.
  EXPECT_TRUE(isp_test::TraceOf("hid", "open").empty());
  EXPECT_FALSE(none.OpenDevice(0x3B6D, 0x1234, CHidIO2::kAnyInterface));
  EXPECT_TRUE(none.GetDevicePath().empty());
}

TEST(HidIo2, ReadSucceedsOnlyWithAWholeReportAndKeepsTheReportIdByte) {
  auto hid = isp_test::InstallScriptedLoader();
  CHidIO2 io;
  ASSERT_TRUE(io.OpenDevice(0x3B6D, 0xE731, CHidIO2::kAnyInterface));
  struct Case {
    std::size_t replyBytes;  // 0: nothing arrives
    bool ok;
  };
  // Only a full 64-byte reply makes ReadFile succeed. A 63-byte reply fails while received still
  // reports 63, and no reply gives 0. The reply is copied from buffer[1] on, so the report-ID byte
  // stays 0xAB.
  for (const Case c : {Case{64, true}, Case{63, false}, Case{0, false}}) {
    SCOPED_TRACE(c.replyBytes);
    if (c.replyBytes > 0) {
      Bytes reply(c.replyBytes);
      for (std::size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<uint8_t>(i + 1);
      hid->replies.push_back(reply);
    }
    Bytes buffer(65, 0xEE);
    buffer[0] = 0xAB;
    int received = -5;
    EXPECT_EQ(io.ReadFile(buffer.data(), 65, &received, 1000), c.ok);
    EXPECT_EQ(received, static_cast<int>(c.replyBytes));
    EXPECT_EQ(buffer[0], 0xAB);
    if (c.ok) {
      EXPECT_EQ(buffer[1], 1);
      EXPECT_EQ(buffer[64], 64);
    }
  }
  EXPECT_FALSE(io.WriteFile(Bytes(257).data(), 257));  // beyond its own report buffer
  io.CloseDevice();
  int received = 0;
  EXPECT_FALSE(io.ReadFile(Bytes(65).data(), 65, &received, 10));
  // After CloseDevice, received is set to -1, which sets it apart from the 0 of a read that got
  // nothing.
  EXPECT_EQ(received, -1);
}

class CanBridgeTest : public ::testing::Test {
 protected:
  // The port goes through the CAN interface, which the dev field later shows as HID interface 5.
  // The trace is cleared after opening, so each test sees only its own traffic.
  void SetUp() override {
    sim::Reset(sim::Scenario::Parse(kLoaderShown));
    cmd_.SetInterface(ISPLdCMD2::kCanInterface, u"");
    ASSERT_TRUE(cmd_.Open_Port());
    sim::trace::Clear();
  }
  ISPLdCMD2 cmd_;
};

TEST_F(CanBridgeTest, FramesCarryTypeCommandAndValue) {
  // Over the bridge the firmware version 0x40 and the packet sync are answered with no HID write.
  EXPECT_EQ(cmd_.GetFwVersion(), 0x40);
  EXPECT_TRUE(isp_test::HidWrites().empty());  // answered without traffic
  EXPECT_TRUE(cmd_.SyncPacketNumber());
  EXPECT_TRUE(isp_test::HidWrites().empty());

  ASSERT_TRUE(cmd_.CMD_Connect(40));
  EXPECT_EQ(cmd_.GetDeviceId(), 0x00235100u);
  const auto writes = isp_test::HidWrites();
  ASSERT_EQ(writes.size(), 2u);
  // The first frame is 65 bytes with report ID 0 and byte 2 set to 6. The command 0xB1000000 fills
  // bytes 3..6 little-endian, so byte 6 is its only nonzero byte.
  Bytes expected(65, 0);
  expected[2] = 6;
  expected[6] = 0xB1;  // 0xB1000000, little-endian
  EXPECT_EQ(writes[0], expected);
  EXPECT_EQ(isp_test::Field(isp_test::TraceOf("hid", "write")[0], "dev"), "3b6d:e731:5");
}

TEST_F(CanBridgeTest, ProgramsFourBytesAFrameAndHandsConfigurationWordsBack) {
  const uint8_t image[7] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16};
  int32_t sent = 0;
  // Each call sends one frame of at most four bytes. The 7-byte image goes as 4 bytes at 0x100,
  // then 3 at 0x104, padded with 0x00. The frame holds the address in bytes 3..6 and the data in
  // 7..10.
  ASSERT_TRUE(cmd_.UpdateAPROM(0x100, 7, 0x100, image, &sent));
  EXPECT_EQ(sent, 4);
  ASSERT_TRUE(cmd_.UpdateAPROM(0x100, 7, 0x104, image + 4, &sent));
  EXPECT_EQ(sent, 3);
  const auto writes = isp_test::HidWrites();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(Le32(&writes[1][3]), 0x104u);
  EXPECT_EQ(Bytes(writes[1].begin() + 7, writes[1].begin() + 11), (Bytes{0x14, 0x15, 0x16, 0x00}));
  {
    // The simulated MCU's memory and config are read and written under its own mutex.
    std::lock_guard lock(sim::Device().mcu().mutex());
    const auto& aprom = sim::Device().mcu().aprom();
    EXPECT_EQ(Bytes(aprom.begin() + 0x100, aprom.begin() + 0x107), Bytes(image, image + 7));
  }

  {
    std::lock_guard lock(sim::Device().mcu().mutex());
    sim::Device().mcu().config() = {1, 2, 3, 4};
  }
  uint32_t words[4] = {};
  ASSERT_TRUE(cmd_.GetConfig(words));
  EXPECT_EQ(std::vector<uint32_t>(words, words + 4), (std::vector<uint32_t>{1, 2, 3, 4}));
  const auto reads = isp_test::HidWrites();
  // The config read takes several frames: the third write carries 0xA2000000 in bytes 3..6 and the
  // sixth carries 0x0030000C in bytes 7..10.
  EXPECT_EQ(Le32(&reads[2][3]), 0xA2000000u);
  EXPECT_EQ(Le32(&reads[5][7]), 0x0030000Cu);

  const uint32_t update[4] = {0xFFFFFF7F, 0xFFFFFFFF, 3, 99};
  uint32_t readBack[4] = {};
  EXPECT_TRUE(cmd_.SetConfig(update, readBack));
  // The loader keeps word 3, which may not change.
  EXPECT_EQ(std::vector<uint32_t>(readBack, readBack + 4), (std::vector<uint32_t>{0xFFFFFF7F, 0xFFFFFFFF, 3, 4}));
  EXPECT_EQ(isp_test::TraceOf("isp", "config_rejected").size(), 1u);

  EXPECT_TRUE(cmd_.RunAPROM());
  EXPECT_EQ(sim::Device().mcu().mode(), sim::Mcu::Mode::Application);
}

TEST(SimIspLoader, IgnoresRequestsOutOfSequence) {
  sim::Reset(sim::Scenario::Parse(kLoaderShown));
  // This uses the plain loader on interface 1 rather than the bridge. It answers 0 for the version
  // before connecting and 0x38 after.
  ISPLdCMD cmd;
  cmd.SetInterface(1, u"");
  ASSERT_TRUE(cmd.Open_Port());
  EXPECT_EQ(cmd.GetFwVersion(), 0);  // before connect
  ASSERT_TRUE(cmd.CMD_Connect(40));
  EXPECT_EQ(cmd.GetFwVersion(), 0x38);
  // A request whose number the loader does not expect goes unanswered.
  ASSERT_TRUE(cmd.WriteFile(ISPLdCMD::CMD_GET_FWVER, nullptr, 0, 5000));
  ASSERT_TRUE(cmd.ReadFile(nullptr, 0, 5000, true));
  // The bare write and read go around the command helpers. SyncPacketNumber afterwards must bring
  // the numbering back into line, or GetDeviceId would get no answer.
  EXPECT_TRUE(cmd.SyncPacketNumber());
  EXPECT_EQ(cmd.GetDeviceId(), 0x00235100u);
}

TEST(SimIspLoader, ReplyFaultsAndVanishing) {
  // Each fault hits one numbered write: the second gets a wrong checksum echo, the third a wrong
  // packet number, the fourth no reply. The loader then vanishes during the first UpdateAPROM,
  // after taking its packet.
  sim::Reset(sim::Scenario::Parse(std::string(kLoaderShown) +
                                  "[isp]\nbad_checksum = 2\nbad_packet_number = 3\nno_reply = 4\n"
                                  "vanish_after_packets = 1\n"));
  ISPLdCMD cmd;
  cmd.SetInterface(1, u"");
  ASSERT_TRUE(cmd.Open_Port());
  ASSERT_TRUE(cmd.CMD_Connect(40));  // write 1
  EXPECT_EQ(cmd.GetFwVersion(), 0);  // write 2: checksum echo wrong
  EXPECT_EQ(cmd.GetFwVersion(), 0);  // write 3: packet number wrong
  // A missing reply costs the full time-out on the simulated clock, at least 5000 ms.
  const uint64_t before = sim::clock::NowMs();
  EXPECT_EQ(cmd.GetFwVersion(), 0);  // write 4: no reply, the time-out passes
  EXPECT_GE(sim::clock::NowMs() - before, 5000u);
  EXPECT_EQ(cmd.GetFwVersion(), 0x38);  // write 5
  const uint8_t image[100] = {};
  int32_t sent = 0;
  EXPECT_FALSE(cmd.UpdateAPROM(0, 100, 0, image, &sent));  // taken, then the loader is gone
  EXPECT_FALSE(CHidIO2::IsDevicePresent(0x3B6D, 0xE731, CHidIO2::kAnyInterface));
  // Once the loader is gone, the next write fails and writeError stays set.
  EXPECT_FALSE(cmd.UpdateAPROM(0, 100, 48, image, &sent));
  EXPECT_TRUE(cmd.writeError());
}

}  // namespace
