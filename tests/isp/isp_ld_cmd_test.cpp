// The loader protocol against a scripted HID interface: what goes on the wire
// and which replies count.
#include <gtest/gtest.h>

#include "isp/isp_error.h"
#include "isp/isp_ld_cmd.h"
#include "isp/isp_ld_cmd2.h"
#include "isp_test_support.h"

using isp_test::Bytes;
using isp_test::GoodReply;
using isp_test::Le32;

namespace {

// Each test talks to a scripted loader through interface type 1, opened in SetUp.
class IspLdCmdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hid_ = isp_test::InstallScriptedLoader();
    cmd_.SetInterface(1, u"");
    ASSERT_TRUE(cmd_.Open_Port());
  }
  // A written report is a report ID byte followed by the 64-byte packet: command word at bytes 1
  // to 4, packet number at bytes 5 to 8, payload from byte 9.
  uint32_t NumberOf(std::size_t write) const { return Le32(&hid_->writes.at(write)[5]); }
  uint32_t CommandOf(std::size_t write) const { return Le32(&hid_->writes.at(write)[1]); }

  std::shared_ptr<isp_test::ScriptedHid> hid_;
  ISPLdCMD cmd_;
};

// The first write carries 18 and each later one 2 more; CMD_Connect takes the next number, 22,
// after which numbering restarts so the following request carries 3.
TEST_F(IspLdCmdTest, PacketNumbersRunFrom18By2AndRestartAt3AfterConnect) {
  ASSERT_TRUE(cmd_.WriteFile(ISPLdCMD::CMD_GET_FWVER, nullptr, 0, 5000));
  ASSERT_TRUE(cmd_.WriteFile(ISPLdCMD::CMD_GET_FWVER, nullptr, 0, 5000));
  EXPECT_EQ(NumberOf(0), 18u);
  EXPECT_EQ(NumberOf(1), 20u);
  // Replies left queued from the two version requests are dropped before the connect.
  hid_->replies.clear();

  ASSERT_TRUE(cmd_.CMD_Connect(40));
  EXPECT_EQ(CommandOf(2), 0xAEu);
  EXPECT_EQ(NumberOf(2), 22u);
  cmd_.GetFwVersion();
  EXPECT_EQ(NumberOf(3), 3u);
}

TEST_F(IspLdCmdTest, FailedWriteKeepsThePacketNumber) {
  hid_->failWrites = true;
  // A failed write does not use up a number: 18 is still next and the retry carries it.
  EXPECT_FALSE(cmd_.WriteFile(ISPLdCMD::CMD_GET_FWVER, nullptr, 0, 5000));
  EXPECT_EQ(cmd_.packetNumber(), 18u);
  hid_->failWrites = false;
  ASSERT_TRUE(cmd_.WriteFile(ISPLdCMD::CMD_GET_FWVER, nullptr, 0, 5000));
  EXPECT_EQ(NumberOf(0), 18u);
}

TEST_F(IspLdCmdTest, SyncSendsNumberOneAndTheNextReplyMustCarryFour) {
  // The sync request is 0xA4 numbered 1, with the word 1 as its payload.
  ASSERT_TRUE(cmd_.SyncPacketNumber());
  const Bytes& sync = hid_->writes.at(0);
  EXPECT_EQ(CommandOf(0), 0xA4u);
  EXPECT_EQ(NumberOf(0), 1u);
  EXPECT_EQ(Bytes(sync.begin() + 9, sync.begin() + 13), (Bytes{1, 0, 0, 0}));

  // The next request is numbered 3, and a good reply to it carries 4, one more than the request.
  hid_->answer = [](std::span<const uint8_t> r) { return std::optional<Bytes>(GoodReply(r, {0x27})); };
  EXPECT_EQ(cmd_.GetFwVersion(), 0x27);
  EXPECT_EQ(NumberOf(1), 3u);
  EXPECT_EQ(Le32(&GoodReply(hid_->writes.at(1))[4]), 4u);

  // A reply numbered as the request itself is refused.
  hid_->answer = [](std::span<const uint8_t> r) {
    Bytes reply = GoodReply(r, {0x27});
    // Lowering the reply's number to 3 makes it match the request's, which is refused, so
    // GetFwVersion yields 0.
    reply[4] -= 1;
    return std::optional<Bytes>(reply);
  };
  EXPECT_EQ(cmd_.GetFwVersion(), 0);
}

TEST_F(IspLdCmdTest, VersionRequestNumberThreeHasChecksumA9) {
  ASSERT_TRUE(cmd_.CMD_Connect(40));
  hid_->answer = [](std::span<const uint8_t> r) {
    // The reply echoes the request's checksum little-endian in bytes 0 and 1; 0xA9 is the version
    // command 0xA6 plus the number 3, every other byte being zero.
    Bytes reply = GoodReply(r, {0x11});
    EXPECT_EQ(reply[0], 0xA9);
    EXPECT_EQ(reply[1], 0x00);
    return std::optional<Bytes>(reply);
  };
  EXPECT_EQ(cmd_.GetFwVersion(), 0x11);
  EXPECT_EQ(isp_test::SumOfPacket(hid_->writes.back()), 0x00A9);
  // Checksum over the 64 bytes after the report ID agrees with the byte sum of the packet.
  EXPECT_EQ(ISPLdCMD::Checksum(&hid_->writes.back()[1], 64), 0x00A9);
}

TEST_F(IspLdCmdTest, PayloadIsCutAt56Bytes) {
  Bytes payload(100);
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i + 1);
  // With command 0x55, the 100-byte payload is cut to its first 56 bytes, which fill the report to
  // its 65 bytes.
  ASSERT_TRUE(cmd_.WriteFile(0x55, payload.data(), static_cast<uint32_t>(payload.size()), 5000));
  const Bytes& report = hid_->writes.at(0);
  ASSERT_EQ(report.size(), 65u);
  EXPECT_EQ(report[0], 0);
  EXPECT_EQ(Bytes(report.begin() + 9, report.end()), Bytes(payload.begin(), payload.begin() + 56));
}

// A reply is accepted only if it is long enough and echoes the checksum and, when asked, carries
// the expected number.
TEST_F(IspLdCmdTest, RepliesAreJudgedByLengthNumberAndChecksumEcho) {
  struct Case {
    const char* name;
    std::function<Bytes(std::span<const uint8_t>)> reply;
    bool checkNumber;
    bool accepted;
  };
  const auto wrongNumber = [](std::span<const uint8_t> r) {
    Bytes b = GoodReply(r);
    b[4] += 2;
    return b;
  };
  const Case cases[] = {
      {"good",
       [](auto r) {
         return GoodReply(r, {1, 2});
       },
       true, true},
      {"wrong checksum echo, right number",
       [](auto r) {
         Bytes b = GoodReply(r);
         // Flipping one bit of the echoed checksum is enough to refuse a reply whose number is
         // right.
         b[1] ^= 0x01;
         return b;
       },
       true, false},
      {"wrong number, checked", wrongNumber, true, false},
      {"wrong number, not checked", wrongNumber, false, true},
      {"seven bytes",
       [](auto r) {
         Bytes b = GoodReply(r);
         b.resize(7);
         // Seven bytes are refused even without the number check.
         return b;
       },
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hid_->replies.clear();
    hid_->answer = [&](std::span<const uint8_t> r) { return std::optional<Bytes>(c.reply(r)); };
    ASSERT_TRUE(cmd_.WriteFile(ISPLdCMD::CMD_READ_CONFIG, nullptr, 0, 5000));
    // 0xEE marks bytes the read did not fill.
    uint8_t out[2] = {0xEE, 0xEE};
    EXPECT_EQ(cmd_.ReadFile(out, 2, 5000, c.checkNumber), c.accepted);
    if (c.accepted && c.checkNumber) {
      // On acceptance the reply's data bytes 1 and 2 are copied to out.
      EXPECT_EQ(out[0], 1);
      EXPECT_EQ(out[1], 2);
    }
  }
  // Nothing arrives within the time-out.
  hid_->replies.clear();
  // With no answer function nothing arrives; ReadFile fails and GetDeviceId yields 0.
  hid_->answer = nullptr;
  ASSERT_TRUE(cmd_.WriteFile(ISPLdCMD::CMD_READ_CONFIG, nullptr, 0, 5000));
  EXPECT_FALSE(cmd_.ReadFile(nullptr, 0, 5000, true));
  EXPECT_EQ(cmd_.GetDeviceId(), 0u);
}

TEST_F(IspLdCmdTest, HundredByteImageGoesAs48Then52) {
  Bytes image(100);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(0x80 + i);
  int32_t sent = 0;
  // The call at offset 0 sends command 0xA0 with start address, total size and 48 image bytes;
  // sent reports 48.
  ASSERT_TRUE(cmd_.UpdateAPROM(0, 100, 0, image.data(), &sent));
  EXPECT_EQ(sent, 48);
  const Bytes& first = hid_->writes.at(0);
  EXPECT_EQ(Le32(&first[1]), 0xA0u);
  EXPECT_EQ(Le32(&first[9]), 0u);     // start
  EXPECT_EQ(Le32(&first[13]), 100u);  // total
  EXPECT_EQ(Bytes(first.begin() + 17, first.end()), Bytes(image.begin(), image.begin() + 48));

  // The call at offset 48 sends a data packet with command 0 and the remaining 52 bytes, the last
  // 4 of the 56 being zero.
  ASSERT_TRUE(cmd_.UpdateAPROM(0, 100, 48, image.data() + 48, &sent));
  EXPECT_EQ(sent, 52);
  const Bytes& second = hid_->writes.at(1);
  EXPECT_EQ(Le32(&second[1]), 0u);
  EXPECT_EQ(Bytes(second.begin() + 9, second.begin() + 61), Bytes(image.begin() + 48, image.end()));
  EXPECT_EQ(Bytes(second.begin() + 61, second.end()), Bytes(4, 0));
  EXPECT_FALSE(cmd_.writeError());
}

TEST_F(IspLdCmdTest, ProgrammingPacketWriteFailureSetsTheWriteErrorFlag) {
  hid_->failWrites = true;
  const uint8_t data[4] = {1, 2, 3, 4};
  int32_t sent = 0;
  // sent is set to the packet's 4 bytes even when the write fails.
  EXPECT_FALSE(cmd_.UpdateAPROM(0, 4, 0, data, &sent));
  EXPECT_EQ(sent, 4);
  EXPECT_TRUE(cmd_.writeError());
  hid_->failWrites = false;
  EXPECT_TRUE(cmd_.UpdateAPROM(0, 4, 0, data, &sent));
  EXPECT_TRUE(cmd_.writeError());  // never cleared
}

TEST(IspLdCmdBridge, TypeFourCarriesItsNumberInByteTwoButChecksumsWithZero) {
  auto hid = isp_test::InstallScriptedLoader(5);
  hid->answer = [](std::span<const uint8_t> r) {
    Bytes routed(r.begin(), r.end());
    routed[2] = 0;  // the bridge takes its routing byte off
    return std::optional<Bytes>(GoodReply(routed, {0x33}));
  };
  ISPLdCMD cmd;
  cmd.SetInterface(4, u"");
  ASSERT_TRUE(cmd.Open_Port());
  EXPECT_EQ(cmd.GetFwVersion(), 0x33);
  ASSERT_EQ(hid->writes.size(), 1u);
  // Type 4 puts the 4 in byte 2 of the report; the reply is built with that byte zeroed and still
  // accepted, so the checksum is taken as if byte 2 were 0.
  EXPECT_EQ(hid->writes[0][2], 4);
}

TEST(IspLdCmdBridge, FailedConnectOnTypeThreeWaitsOutItsTimeOut) {
  auto hid = isp_test::InstallScriptedLoader(5);
  hid->answer = nullptr;  // never answers, and its reads take no time
  // Both connects fail; only type 3 pauses for the 40 ms passed to CMD_Connect.
  for (const int32_t type : {3, 4}) {
    ISPLdCMD cmd;
    cmd.SetInterface(type, u"");
    ASSERT_TRUE(cmd.Open_Port());
    sim::trace::Clear();
    EXPECT_FALSE(cmd.CMD_Connect(40));
    EXPECT_EQ(isp_test::PausedMs(), type == 3 ? 40u : 0u) << type;
  }
}

TEST(IspLdCmdPort, ClosedPortThrowsAndReportsNoLink) {
  isp_test::InstallScriptedLoader();
  // An ISPLdCMD2 that was never opened has no link, and each I/O call throws rather than returning
  // false.
  ISPLdCMD2 cmd;
  EXPECT_FALSE(cmd.Check_USB_Link());
  try {
    cmd.WriteFile(ISPLdCMD::CMD_GET_FWVER, nullptr, 0, 5000);
    FAIL() << "no exception";
  } catch (const WideTextError& e) {
    EXPECT_EQ(e.text(), u"There is no ISP link connected to a USB port.");
  }
  EXPECT_THROW(cmd.ReadFile(nullptr, 0, 5000, false), NoIspLinkError);
  EXPECT_THROW(cmd.SendCanFrame(0xB1000000, 0, 20), NoIspLinkError);
  EXPECT_THROW(cmd.ReceiveCanFrame(20), NoIspLinkError);
}

TEST(IspLdCmdPort, OpensOnlyKnownInterfaceTypesAndKeepsStateAcrossClose) {
  isp_test::InstallScriptedLoader();
  // Types 0, 2 and 7 do not open, even given a port name.
  for (const int32_t type : {0, 2, 7}) {
    ISPLdCMD cmd;
    cmd.SetInterface(type, u"no-such-port-xyz");
    EXPECT_FALSE(cmd.Open_Port()) << type;
    EXPECT_FALSE(cmd.Check_USB_Link()) << type;
  }
  ISPLdCMD cmd;
  cmd.SetInterface(1, u"");
  ASSERT_TRUE(cmd.Open_Port());
  EXPECT_TRUE(cmd.Open_Port());  // already open
  EXPECT_TRUE(cmd.Check_USB_Link());
  ASSERT_TRUE(cmd.WriteFile(ISPLdCMD::CMD_GET_FWVER, nullptr, 0, 5000));
  cmd.Close_Port();
  // Closing twice is harmless; the packet number, 18 plus one write, and the interface type
  // survive the close.
  cmd.Close_Port();
  EXPECT_FALSE(cmd.Check_USB_Link());
  EXPECT_EQ(cmd.packetNumber(), 20u);
  EXPECT_EQ(cmd.interfaceType(), 1);
}

TEST(IspLdCmdPort, NoLoaderOnTheBusMeansNoPort) {
  // Only the application is on the bus and no loader, so there is nothing to open.
  sim::Reset(sim::Scenario::Parse("[mcu]\nswitch_shows = fa19\n"));
  ISPLdCMD cmd;
  cmd.SetInterface(1, u"");
  EXPECT_FALSE(cmd.Open_Port());
  EXPECT_FALSE(cmd.Check_USB_Link());
}

TEST(IspLdCmdPort, HidThatCannotStartThrowsFromTheConstructor) {
  // The constructor starts HID, so its failure surfaces as HidInitError before any member is used.
  sim::Reset(sim::Scenario::Parse("[isp]\nhid_init_fails = true\n"));
  try {
    ISPLdCMD cmd;
    FAIL() << "no exception";
  } catch (const HidInitError& e) {
    EXPECT_EQ(e.text(), u"hid_init failed");
  }
}

}  // namespace
