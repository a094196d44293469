// CM032UpdaterNew against the simulated MCU, one operation at a time.
#include <gtest/gtest.h>

#include <algorithm>

#include "aprom_support.h"
#include "isp/cm032_updater_new.h"
#include "sim/clock.h"
#include "sim/image_tag.h"

using namespace aprom_test;

namespace {

// Detects the application interface, restarts it into the loader and
// detects the loader, as an update does; the trace starts afresh after it.
void EnterLoader(CM032UpdaterNew& updater) {
  // The three steps run in the order an update takes them: the first detection finds the
  // application, RunLDROM switches the MCU, and the second detection opens the loader's handles.
  ASSERT_EQ(updater.DetectDevice(), m032::kOk);
  ASSERT_EQ(updater.RunLDROM(), m032::kOk);
  ASSERT_EQ(updater.DetectDevice(), m032::kOk);
  // Numbering restarts at 1 so tests can expect fixed numbers, such as the sync request's 1 and
  // its reply's 2.
  updater.setPacketNumber(1);
  // Clearing here leaves Sent(), HidClassReports() and CountOp() counting only the traffic of the
  // operation under test.
  sim::trace::Clear();
}

TEST(M032UpdaterDetect, FindsTheVendorCollectionOfEitherProductId) {
  struct Case {
    std::string shows;
    std::string extra;
    int result;
    uint16_t productId;
  };
  // A product ID of 0 is what a failed detection leaves; an interface showing e731 carries neither
  // of the two IDs searched for.
  const Case cases[] = {
      {"fa19", "", m032::kOk, 0xFA19},
      {"e2c4", "", m032::kOk, 0xE2C4},
      {"e2c4, fa19", "", m032::kOk, 0xFA19},  // 0xFA19 is asked for first
      // An interface with the IDs but another collection comes first: passed over.
      {"fa19", "[ldrom]\nother_collection_first = true\n", m032::kOk, 0xFA19},
      {"", "", m032::kNotFound, 0},
      {"e731", "", m032::kNotFound, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("shows '" + c.shows + "' " + c.extra);
    // Each case gets a fresh simulated device and a fresh updater, so no handles or product ID
    // carry over between cases.
    ResetDevice(c.shows, c.extra);
    CM032UpdaterNew updater;
    testing::internal::CaptureStdout();
    EXPECT_EQ(updater.DetectDevice(), c.result);
    // The message ends in newline then carriage return, the order every line the updater prints
    // uses.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              c.result == m032::kOk ? "Device detected\n\r" : "Device not detected\n\r");
    EXPECT_EQ(updater.found(), c.result == m032::kOk);
    EXPECT_EQ(updater.productId(), c.productId);
    // The handles opened are the application's: it takes run LDROM.
    EXPECT_EQ(updater.RunLDROM(), c.result == m032::kOk ? m032::kOk : m032::kSendFailed);
    EXPECT_EQ(Mcu().mode() == sim::Mcu::Mode::Ldrom, c.result == m032::kOk);
  }
}

TEST(M032UpdaterDetect, SecondDetectionKeepsTheProductIdOfTheFirst) {
  ResetDevice("e2c4");
  CM032UpdaterNew updater;
  ASSERT_EQ(updater.DetectDevice(), m032::kOk);
  ASSERT_EQ(updater.RunLDROM(), m032::kOk);
  // This detection runs after the MCU has switched to the loader, yet the product ID found first,
  // 0xE2C4, is kept.
  ASSERT_EQ(updater.DetectDevice(), m032::kOk);
  EXPECT_EQ(updater.productId(), 0xE2C4);
  EXPECT_EQ(updater.SyncPacketNumber(), m032::kOk);
  // Every report after it, the sync included, goes to the device carrying the first detection's
  // product ID.
  for (const auto& r : HidClassReports()) EXPECT_EQ(r.dev, "3b6d:e2c4");
}

TEST(M032UpdaterDetect, NoDeviceAfterRunLdromIsNotFound) {
  // The simulated device drops off the bus once it has been told to run LDROM.
  ResetDevice("fa19", "[ldrom]\nvanish_after_run_ldrom = true\n");
  CM032UpdaterNew updater;
  ASSERT_EQ(updater.DetectDevice(), m032::kOk);
  ASSERT_EQ(updater.RunLDROM(), m032::kOk);
  EXPECT_EQ(updater.DetectDevice(), m032::kNotFound);
  EXPECT_FALSE(updater.found());
  // The handles of the first detection are gone with it.
  EXPECT_EQ(updater.RunAPROM(), m032::kSendFailed);
}

TEST(M032UpdaterCommands, RunLdromAddsTwoWithoutFetching) {
  ResetDevice();
  CM032UpdaterNew updater;
  // A new updater starts numbering at 1.
  EXPECT_EQ(updater.packetNumber(), 1u);
  ASSERT_EQ(updater.DetectDevice(), m032::kOk);
  ASSERT_EQ(updater.RunLDROM(), m032::kOk);
  // RunLDROM advances the number by 2, from 1 to 3, although it reads no reply: no get_input
  // appears in the trace.
  EXPECT_EQ(updater.packetNumber(), 3u);
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].command(), 0xACu);
  EXPECT_EQ(sent[0].number(), 1u);
  EXPECT_EQ(CountOp("get_input"), 0u);
}

TEST(M032UpdaterCommands, SyncCarriesTheNumberTwiceAndIsAcknowledgedWithItsSuccessor) {
  ResetDevice();
  CM032UpdaterNew updater;
  EnterLoader(updater);
  ASSERT_EQ(updater.SyncPacketNumber(), m032::kOk);
  const auto reports = HidClassReports();
  // After EnterLoader the number is 1: the sync request carries it in its header and again in the
  // word at byte 8, its reply is read with 2, and the number goes on to 3.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].command(), 0xA4u);
  EXPECT_EQ(reports[0].number(), 1u);
  EXPECT_EQ(reports[0].Word(8), 1u);
  EXPECT_EQ(reports[1].op, "get_input");
  EXPECT_EQ(reports[1].number(), 2u);
  EXPECT_EQ(updater.packetNumber(), 3u);
}

TEST(M032UpdaterCommands, ReadsAndWritesTheConfiguration) {
  ResetDevice();
  CM032UpdaterNew updater;
  EnterLoader(updater);
  // The three words are written, then checked in the simulated MCU's own state, read under its
  // mutex.
  ASSERT_EQ(updater.WriteConfig(0xFFFFFF7C, 0x0001FE00, 0xFFFFFF00), m032::kOk);
  {
    std::lock_guard lock(Mcu().mutex());
    EXPECT_EQ(Mcu().config()[0], 0xFFFFFF7Cu);
    EXPECT_EQ(Mcu().config()[1], 0x0001FE00u);
    EXPECT_EQ(Mcu().config()[2], 0xFFFFFF00u);
  }
  testing::internal::CaptureStdout();
  ASSERT_EQ(updater.ReadConfig(), m032::kOk);
  ASSERT_EQ(updater.ReadFwVersion(), m032::kOk);
  ASSERT_EQ(updater.ReadDeviceId(), m032::kOk);
  // ReadConfig prints each word in lower-case hex without leading zeros and ends with an empty
  // line; the other two reads print one line each.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "config0: 0xffffff7c\n\rconfig1: 0x1fe00\n\rconfig2: 0xffffff00\n\r\n\r"
            "fw version:0x27\n\rPid=x132000\n\r");
  // Starting from 1, each of the four commands adds 2: 1 + 4 × 2 = 9.
  EXPECT_EQ(updater.packetNumber(), 9u);
}

TEST(M032UpdaterCommands, WrongReplyThenRightOneWithinTheSecondSucceeds) {
  ResetDevice("fa19", "[ldrom]\nwrong_ack_at = 2\n");  // the loader's second packet
  CM032UpdaterNew updater;
  EnterLoader(updater);
  ASSERT_EQ(updater.SyncPacketNumber(), m032::kOk);
  sim::trace::Clear();
  // The first reply read carries a wrong number and is skipped; the second, read within the second
  // allowed, is taken, hence two get_input operations.
  EXPECT_EQ(updater.ReadFwVersion(), m032::kOk);
  EXPECT_EQ(CountOp("get_input"), 2u);
  EXPECT_EQ(updater.packetNumber(), 5u);  // raised once
}

TEST(M032UpdaterCommands, GivesUpAfterASecondOfWrongOrMissingReplies) {
  // One fault answers wrongly without end, the other stops answering; both must run out the same
  // wait.
  for (const std::string fault : {"wrong_ack_at = 2\nwrong_ack_repeats = 1000000\n", "silent_at = 2\n"}) {
    SCOPED_TRACE(fault);
    ResetDevice("fa19", "[ldrom]\n" + fault);
    CM032UpdaterNew updater;
    EnterLoader(updater);
    ASSERT_EQ(updater.SyncPacketNumber(), m032::kOk);
    // Time comes from the simulated clock, so the wait costs no real time.
    const uint64_t start = sim::clock::NowMs();
    EXPECT_EQ(updater.ReadFwVersion(), m032::kNoReply);
    const uint64_t waited = sim::clock::NowMs() - start;
    // The bounds require giving up just after 1000 ms, never before and never 10 ms later.
    EXPECT_GT(waited, 1000u);
    EXPECT_LT(waited, 1010u);
    // A command that gets no reply leaves the number where the sync left it.
    EXPECT_EQ(updater.packetNumber(), 3u);
    // The handles stay open: the next command goes through.
    EXPECT_EQ(updater.ReadDeviceId(), m032::kOk);
  }
}

TEST(M032UpdaterCommands, FailedSendOrFetchClosesTheHandles) {
  struct Case {
    std::string fault;
    int result;
  };
  // A failed send maps to kSendFailed and a failed fetch to kReceiveFailed; either way the updater
  // closes its handles.
  for (const Case& c : {Case{"fail_send_at = 2", m032::kSendFailed}, Case{"fail_fetch_at = 2", m032::kReceiveFailed}}) {
    SCOPED_TRACE(c.fault);
    ResetDevice("fa19", "[ldrom]\n" + c.fault + "\n");
    CM032UpdaterNew updater;
    EnterLoader(updater);
    ASSERT_EQ(updater.SyncPacketNumber(), m032::kOk);
    EXPECT_EQ(updater.ReadFwVersion(), c.result);
    // Counted here so the next two calls can be shown to put nothing on the bus.
    const auto reportsAfterFailure = HidClassReports().size();
    EXPECT_EQ(updater.ReadDeviceId(), m032::kSendFailed);
    M032Packet reply;
    EXPECT_EQ(updater.ReceivePacket(reply), m032::kReceiveFailed);
    EXPECT_EQ(HidClassReports().size(), reportsAfterFailure);  // nothing reached the device
    // A new detection opens them again.
    ASSERT_EQ(updater.DetectDevice(), m032::kOk);
    EXPECT_EQ(updater.ReadDeviceId(), m032::kOk);
  }
}

TEST(M032UpdaterImage, RefusesWhatIsNotAWholeImage) {
  PackageFolder package;
  const auto missing = package.root() / "FW" / "missing.bin";
  const auto empty = package.Write("empty.bin", {});
  // One byte past kImageCapacity; exactly kImageCapacity is accepted below, so the bound is
  // inclusive.
  const auto tooLarge = package.Write("large.bin", std::vector<uint8_t>(m032::kImageCapacity + 1, 0x5A));
  const auto folder = package.root() / "FW";
  // Missing, empty, oversized and a folder each give the same refusal, the same printed line and
  // an image length of 0.
  for (const auto& path : {missing, empty, tooLarge, folder}) {
    SCOPED_TRACE(path.string());
    CM032UpdaterNew updater;
    testing::internal::CaptureStdout();
    EXPECT_EQ(updater.LoadAPROMFile(U16(path)), m032::kImageRefused);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "APROM FILE OPEN FALSE\n\r");
    EXPECT_EQ(updater.imageLength(), 0u);
  }
  CM032UpdaterNew updater;
  const auto full = package.Write("full.bin", std::vector<uint8_t>(m032::kImageCapacity, 0x5A));
  EXPECT_EQ(updater.LoadAPROMFile(U16(full)), m032::kOk);
  EXPECT_EQ(updater.imageLength(), m032::kImageCapacity);
}

class M032UpdaterProgram : public testing::Test {
 protected:
  // Each test starts from the default simulated device; tests that need faults reset it again
  // themselves.
  void SetUp() override { ResetDevice(); }

  // Loads `image`, enters the loader and programs; the trace holds the programming only.
  int Program(const std::vector<uint8_t>& image, std::atomic<int32_t>* progress = nullptr) {
    // Loading only reads the file; EnterLoader then clears the trace, so the trace holds the
    // programming alone.
    const auto path = package_.Write("image.bin", image);
    EXPECT_EQ(updater_.LoadAPROMFile(U16(path)), m032::kOk);
    EnterLoader(updater_);
    // Only ProgramAPROM's output is captured into stdout_.
    testing::internal::CaptureStdout();
    const int result = updater_.ProgramAPROM(progress);
    stdout_ = testing::internal::GetCapturedStdout();
    return result;
  }

  PackageFolder package_;
  CM032UpdaterNew updater_;
  std::string stdout_;
};

TEST_F(M032UpdaterProgram, SplitsTheImageIntoAFirstPacketAndDataPackets) {
  struct Case {
    std::size_t size;
    std::size_t dataPackets;
    int32_t lastProgress;  // -1: never written
  };
  // 48 bytes fit the first packet alone; 104 is 48 + 56, one full data packet; 105 needs a second
  // data packet holding one byte. lastProgress is the last value ProgramAPROM writes.
  for (const Case& c : {Case{48, 0, -1}, Case{104, 1, 46}, Case{105, 2, 99}}) {
    SCOPED_TRACE(c.size);
    ResetDevice();
    const auto image = sim::MakeImage(c.size, "", static_cast<uint32_t>(c.size));
    // -1 is not a value ProgramAPROM writes, so it shows whether progress was written at all.
    std::atomic<int32_t> progress{-1};
    ASSERT_EQ(Program(image, &progress), m032::kOk);

    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1 + c.dataPackets);
    // The first packet is command 0xA0 with start address 0 in the word at byte 8, the total size
    // at byte 12 and the first 48 image bytes from byte 16.
    EXPECT_EQ(sent[0].command(), 0xA0u);
    EXPECT_EQ(sent[0].Word(8), 0u);
    EXPECT_EQ(sent[0].Word(12), c.size);
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 48, sent[0].packet.begin() + 16));
    for (std::size_t i = 0; i < c.dataPackets; ++i) {
      const auto& p = sent[1 + i].packet;
      // Data packets carry command 0, a number 2 above the previous packet, and up to 56 image
      // bytes from byte 8, with zeros filling the rest.
      EXPECT_EQ(sent[1 + i].command(), 0u);
      EXPECT_EQ(sent[1 + i].number(), sent[0].number() + 2 * (i + 1));
      const std::size_t from = 48 + 56 * i;
      const std::size_t count = std::min<std::size_t>(56, c.size - from);
      EXPECT_TRUE(std::equal(image.begin() + static_cast<std::ptrdiff_t>(from),
                             image.begin() + static_cast<std::ptrdiff_t>(from + count), p.begin() + 8));
      EXPECT_TRUE(
          std::all_of(p.begin() + 8 + static_cast<std::ptrdiff_t>(count), p.end(), [](uint8_t b) { return b == 0; }));
    }
    EXPECT_EQ(progress.load(), c.lastProgress);
    // Sleeps total 3000 ms plus 50 ms per data packet, e.g. 3100 ms for the 105-byte image.
    EXPECT_EQ(SleptMs(), 3000 + 50 * c.dataPackets);

    const auto flash = Aprom();
    // The flash holds the image and is still erased, 0xFF, behind it.
    EXPECT_TRUE(std::equal(image.begin(), image.end(), flash.begin()));
    EXPECT_TRUE(std::all_of(flash.begin() + static_cast<std::ptrdiff_t>(c.size), flash.end(),
                            [](uint8_t b) { return b == 0xFF; }));
  }
}

TEST_F(M032UpdaterProgram, PrintsTheEraseAndTheProgress) {
  // 160 bytes go as 48 + 56 + 56, so two progress lines are printed before the final one.
  ASSERT_EQ(Program(sim::MakeImage(160, "")), m032::kOk);
  EXPECT_EQ(stdout_,
            "Waiting chip erase...\n\rerase down\n\r"
            "Process=30.00 %\rProcess=65.00 %\r"
            "\r                                \r program progrss: 100% \n\r");
}

TEST_F(M032UpdaterProgram, ShortImageAfterALongerOneSendsZerosBehindIt) {
  // The longer image is loaded first; programming the 20-byte one must send none of its 0xEE
  // bytes.
  const auto longer = package_.Write("longer.bin", std::vector<uint8_t>(200, 0xEE));
  ASSERT_EQ(updater_.LoadAPROMFile(U16(longer)), m032::kOk);
  const std::vector<uint8_t> shortImage(20, 0x11);
  ASSERT_EQ(Program(shortImage), m032::kOk);
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  // Bytes 16 to 35 hold the 20 image bytes, and everything after them is zero.
  EXPECT_TRUE(
      std::all_of(sent[0].packet.begin() + 16, sent[0].packet.begin() + 36, [](uint8_t b) { return b == 0x11; }));
  EXPECT_TRUE(std::all_of(sent[0].packet.begin() + 36, sent[0].packet.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(M032UpdaterProgram, WaitsForASlowEraseButNotForever) {
  // An erase taking 7 s still ends in success.
  ResetDevice("fa19", "[ldrom]\nerase_ms = 7000\n");
  EXPECT_EQ(Program(sim::MakeImage(100, "")), m032::kOk);

  // An erase of 600 s is abandoned: kNoReply within 3000 + 10000 ms of simulated time, after only
  // the first packet was sent.
  ResetDevice("fa19", "[ldrom]\nerase_ms = 600000\n");
  CM032UpdaterNew stuck;
  const auto path = package_.Write("image.bin", sim::MakeImage(100, ""));
  ASSERT_EQ(stuck.LoadAPROMFile(U16(path)), m032::kOk);
  EnterLoader(stuck);
  const uint64_t start = sim::clock::NowMs();
  testing::internal::CaptureStdout();
  EXPECT_EQ(stuck.ProgramAPROM(), m032::kNoReply);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Waiting chip erase...\n\r");
  EXPECT_LT(sim::clock::NowMs() - start, 3000u + 10000u + 10u);
  EXPECT_EQ(CountOp("set_output"), 1u);
}

TEST_F(M032UpdaterProgram, WrongAcknowledgementOfADataPacketEndsProgramming) {
  // Loader packets: the first update packet is the 1st, data packets follow.
  ResetDevice("fa19", "[ldrom]\nwrong_ack_at = 3\n");
  EXPECT_EQ(Program(sim::MakeImage(300, "")), m032::kWrongAck);
  // An error line is printed and the final progress line never is; three packets were sent, the
  // third getting the wrong acknowledgement.
  EXPECT_NE(stdout_.find("error\n\r"), std::string::npos);
  EXPECT_EQ(stdout_.find("program progrss"), std::string::npos);
  EXPECT_EQ(CountOp("set_output"), 3u);
}

}  // namespace
