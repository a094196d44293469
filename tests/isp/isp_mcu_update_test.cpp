// The MCU update through the ISP loader, against the simulated loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "control.h"
#include "device_state.h"
#include "isp/image_file.h"
#include "isp/isp_proc.h"
#include "isp_test_support.h"
#include "library/log_records.h"
#include "sim/clock.h"
#include "sim/image_tag.h"
#include "sim/mcu.h"
#include "support/file_watch.h"
#include "text.h"

namespace fs = std::filesystem;
using isp_test::Bytes;
using isp_test::TraceOf;

namespace {

// Scenario used by most tests: the simulated MCU is present as the loader when the update begins.
constexpr const char* kLoaderShown = "[mcu]\nshown_at_start = true\nswitch_shows = e731\n";

// A scratch folder with the package's FW folder in it.
class TempFolder {
 public:
  // The FW subfolder is made at once, since Write puts every file there.
  TempFolder() { fs::create_directories(path() / "FW"); }
  fs::path path() const { return scratch_.path(); }
  fs::path Write(const std::string& name, const Bytes& bytes) const {
    const fs::path file = path() / "FW" / name;
    // The stream is a temporary, flushed and closed at the end of the statement, so the file is
    // complete when Write returns.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
  }

 private:
  testlog::ScratchFolder scratch_;
};

// The texts of the records of one level, in order.
std::vector<std::string> TextsAt(const testlog::RecordsSince& since, const std::string& level) {
  std::vector<std::string> out;
  // A record's level follows a tab and precedes " [", and its text follows the last tab: a record
  // ending in "\tINFO [...]\tdone" yields "done".
  for (const auto& r : since.Get()) {
    if (r.find("\t" + level + " [") == std::string::npos) continue;
    out.push_back(r.substr(r.rfind('\t') + 1));
  }
  return out;
}

class McuUpdateTest : public ::testing::Test {
 protected:
  // DoMcuUpdate finds the image through gFirmwareFolder and gMcuFileName, both set here.
  void UsePackage(const Bytes& image) {
    folder_.Write("mcu.bin", image);
    gFirmwareFolder = text::FromUtf8(folder_.path().string());
    gMcuFileName = u"mcu.bin";
  }
  void SetUp() override {
    // Progress is global, so each test starts it from 0.
    SetProgress(gMcuProgress, 0);
    // The 5000-byte image's tag is what the MCU reports as its version once started into it, as
    // the tests check.
    image_ = sim::MakeImage(5000, "01000012", 7, 1000);
    UsePackage(image_);
  }
  // Resets the device and the trace, then runs one update.
  bool Run(const std::string& scenario, bool sendSwitch = false) {
    sim::Reset(sim::Scenario::Parse(scenario));
    // Optional external command sent to the simulated MCU before the update, for scenarios where
    // the loader appears only after it.
    if (sendSwitch) sim::Device().mcu().OnExternalCommand(std::vector<uint8_t>{0x19, 0xC0});
    // Reset and command are cleared from the trace, so traces hold the update alone.
    sim::trace::Clear();
    startMs_ = sim::clock::NowMs();
    return DoMcuUpdate();
  }
  uint64_t ElapsedMs() const { return sim::clock::NowMs() - startMs_; }
  Bytes Aprom(std::size_t size) {
    // The APROM is copied under the MCU's mutex.
    std::lock_guard lock(sim::Device().mcu().mutex());
    const auto& aprom = sim::Device().mcu().aprom();
    return Bytes(aprom.begin(), aprom.begin() + static_cast<std::ptrdiff_t>(size));
  }
  std::vector<std::string> DebugTexts() const {
    std::vector<std::string> out;
    for (const auto& line : TraceOf("debug")) out.push_back(isp_test::Field(line, "text"));
    return out;
  }

  TempFolder folder_;
  Bytes image_;
  uint64_t startMs_ = 0;
};

TEST_F(McuUpdateTest, WholeUpdateProgramsTheImageAndStartsTheApplication) {
  sim::Reset(sim::Scenario::Parse(kLoaderShown));
  {
    std::lock_guard lock(sim::Device().mcu().mutex());
    // Non-default configuration words, to show which ones the update rewrites.
    sim::Device().mcu().config() = {0x11111111, 0x22222222, 0x0001F000, 0x5A5A0003};
  }
  sim::trace::Clear();
  testlog::RecordsSince since;
  ASSERT_TRUE(DoMcuUpdate());

  // INFO records in order: opening, connecting, loading the file, programming, then switching the
  // MCU to its application.
  EXPECT_EQ(TextsAt(since, "INFO"), (std::vector<std::string>{
                                        "ISPLdDev->Open_Port retry..",
                                        "ISPLdDev->Open_Port done",
                                        "ISPLdDev->CMD_Connect done",
                                        "ISPLdDev->Check_USB_Link done",
                                        "Entry [LoadBinFile]",
                                        "Internal FW update ready",
                                        "Burn completely and ready to switch to Tessa4K!",
                                        "Switch to Tessa4K completely!",
                                        "Entry [closeDeviceRun]",
                                        "External FW update ready",
                                    }));
  EXPECT_TRUE(TextsAt(since, "ERROR").empty());
  // Eight records carry DoMcuUpdate as their source.
  EXPECT_EQ(since.Matching("[mcu_update.cpp->DoMcuUpdate:").size(), 8u);

  sim::Mcu& mcu = sim::Device().mcu();
  EXPECT_EQ(Aprom(image_.size()), image_);
  EXPECT_EQ(Aprom(image_.size() + 16).back(), 0xFF);  // erased beyond the image
  EXPECT_EQ(mcu.mode(), sim::Mcu::Mode::Application);
  EXPECT_EQ(mcu.version(), (std::array<uint8_t, 4>{1, 0, 0, 12}));
  // Words 0 and 1 become all ones while words 2 and 3 keep their prior values.
  EXPECT_EQ(mcu.config(), (std::array<uint32_t, 4>{0xFFFFFFFF, 0xFFFFFFFF, 0x0001F000, 0x5A5A0003}));
  EXPECT_TRUE(TraceOf("isp", "config_rejected").empty());
  // Progress ends at 98, not 100.
  EXPECT_EQ(GetProgress(gMcuProgress), 98);

  EXPECT_EQ(DebugTexts(), (std::vector<std::string>{
                              "qvx ISPLdDev->Open_Port retry..",
                              "qvx ISPLdDev->Open_Port done",
                              "qvx ISPLdDev->CMD_Connect done",
                              "qvx ISPLdDev->Check_USB_Link done",
                              "qvx Internal FW update ready",
                              "qvx Burn completely and ready to switch to Tessa4K!",
                              "qvx Switch to Tessa4K completely!",
                              "qvx External FW update ready",
                          }));
  // One opening attempt, three steps of 200 ms, three settling pauses.
  EXPECT_EQ(isp_test::PausedMs(), 200u + 3 * 200 + 3 * 2500);
  // The port is closed before the update returns.
  const auto hid = TraceOf("hid");
  ASSERT_FALSE(hid.empty());
  // The last HID close is of the loader, so no handle outlives DoMcuUpdate.
  EXPECT_EQ(isp_test::Field(TraceOf("hid", "close").back(), "dev"), "3b6d:e731:0");

  // A second update in the same process starts from scratch.
  const Bytes second = sim::MakeImage(300, "01000013", 9, 0);
  UsePackage(second);
  // Run resets the simulated device, so the second update starts again with the loader shown.
  ASSERT_TRUE(Run(kLoaderShown));
  EXPECT_EQ(Aprom(second.size()), second);
  EXPECT_EQ(sim::Device().mcu().version(), (std::array<uint8_t, 4>{1, 0, 0, 13}));
}

TEST_F(McuUpdateTest, HundredByteImageReportsProgress5Then49Then98) {
  image_ = sim::MakeImage(100, "", 3);
  UsePackage(image_);
  // The scripted loader replaces the simulated one here, giving each request a good reply and
  // recording the progress at each write.
  auto hid = isp_test::InstallScriptedLoader();
  std::vector<std::pair<uint32_t, int32_t>> seen;  // command, progress at its write
  hid->answer = [&](std::span<const uint8_t> r) {
    seen.emplace_back(isp_test::Le32(&r[1]), GetProgress(gMcuProgress));
    return std::optional<Bytes>(isp_test::GoodReply(r));
  };
  ASSERT_TRUE(DoMcuUpdate());
  // Progress is 2 at connect, 4 through sync, version, device ID and configuration, 5 at the start
  // packet, 49 at the single data packet and 98 for the final configuration write and run.
  const std::vector<std::pair<uint32_t, int32_t>> expected = {
      {0xAE, 2}, {0xA4, 4}, {0xA6, 4}, {0xB1, 4}, {0xA2, 4}, {0xA1, 4}, {0xA0, 5}, {0x00, 49}, {0xA1, 98}, {0xAB, 98},
  };
  EXPECT_EQ(seen, expected);
  // Words 2 and 3 go back as the read returned them (here 0), words 0 and 1 as set.
  const Bytes& firstWrite = hid->writes.at(5);
  EXPECT_EQ(isp_test::Le32(&firstWrite[9]), 0xFFFFFF7Fu);
  EXPECT_EQ(isp_test::Le32(&firstWrite[13]), 0xFFFFFFFFu);
  EXPECT_EQ(isp_test::Le32(&firstWrite[17]), 0u);
  EXPECT_EQ(isp_test::Le32(&firstWrite[21]), 0u);
}

TEST_F(McuUpdateTest, NoLoaderMeans35AttemptsAndProgressOne) {
  testlog::RecordsSince since;
  // Only the application shows, so Open_Port fails on each of 35 attempts 200 ms apart, 7000 ms in
  // all, with progress stopped at 1.
  EXPECT_FALSE(Run("[mcu]\nswitch_shows = fa19\n", true));
  EXPECT_EQ(GetProgress(gMcuProgress), 1);
  const auto infos = TextsAt(since, "INFO");
  EXPECT_EQ(infos, std::vector<std::string>(35, "ISPLdDev->Open_Port retry.."));
  EXPECT_EQ(TextsAt(since, "ERROR"), std::vector<std::string>{"ISPLdDev->Open_Port failed"});
  const auto texts = DebugTexts();
  EXPECT_EQ(texts.size(), 35u);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "qvx ISPLdDev->Open_Port retry.."), 35);
  EXPECT_EQ(isp_test::PausedMs(), 35u * 200);
  // No HID device was ever opened.
  EXPECT_TRUE(TraceOf("hid", "open").empty());
}

// Refused before anything is read, the processor made or the port opened,
// with an ERROR record that names the file, as every failure of this update
// has. Were an image taken all the same, the loader would refuse its first
// packet: the update still ends.
TEST_F(McuUpdateTest, UnusableImageLeavesTheMcuUntouched) {
  // Files with a sparseSize are grown by truncation, so the 16 MiB and 3 GiB sizes cost no real
  // writes.
  struct Case {
    const char* name;
    std::u16string fileName;
    Bytes content;
    bool write;
    const char* problem;
    uint64_t sparseSize = 0;  // made by truncation, not written
  };
  const Case cases[] = {
      {"missing", u"absent.bin", {}, false, " is missing"},
      {"empty", u"empty.bin", {}, true, " is empty"},
      {"folder (no file name)", u"", {}, false, " is a folder"},
      {"one byte over 16 MiB", u"over.bin", {}, true, " holds 16777217 bytes, more than 16777216", 0x1000001},
      {"3 GiB", u"huge.bin", {}, true, " holds 3221225472 bytes, more than 16777216", uint64_t{3} << 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.write) {
      const fs::path file = folder_.Write(text::ToUtf8(c.fileName), c.content);
      if (c.sparseSize != 0) fs::resize_file(file, c.sparseSize);
    }
    gMcuFileName = c.fileName;
    SetProgress(gMcuProgress, 0);
    // Counts access events on the FW folder: 0 shows each file is judged without being read.
    const test_support::FileWatch reads((folder_.path() / "FW").string(), IN_ACCESS);
    testlog::RecordsSince since;
    // fail_write = 7 would fail the start packet, so any image that slipped through would still
    // end the update.
    EXPECT_FALSE(Run(std::string(kLoaderShown) + "[isp]\nfail_write = 7\n"));
    EXPECT_EQ(reads.Count(), 0);
    const std::string path = folder_.path().string() + "/FW/" + text::ToUtf8(c.fileName);
    // The single ERROR names "MCU image", the full path and the reason.
    EXPECT_EQ(TextsAt(since, "ERROR"), std::vector<std::string>{"MCU image " + path + c.problem});
    EXPECT_TRUE(TextsAt(since, "WARNING").empty());
    EXPECT_TRUE(TextsAt(since, "INFO").empty());
    EXPECT_TRUE(TraceOf("hid").empty());
    EXPECT_EQ(GetProgress(gMcuProgress), 0);
    EXPECT_EQ(Aprom(16), Bytes(16, 0xFF));
    // Written files are removed so the next case finds the folder as before.
    if (c.write) fs::remove(folder_.path() / "FW" / text::ToUtf8(c.fileName));
  }
}

// Faults the loader can show, and how the update ends. With a 100-byte image
// the loader's writes are: 1 connect, 2 sync, 3 version, 4 device ID,
// 5 configuration read, 6 configuration write, 7 start packet, 8 data packet,
// 9 configuration write, 10 run APROM.
TEST_F(McuUpdateTest, InjectedFaultsEndInBoundedVirtualTime) {
  // A 100-byte image needs one data packet, giving the ten writes listed above.
  image_ = sim::MakeImage(100, "01000014", 5);
  UsePackage(image_);
  struct Case {
    const char* scenario;
    bool sendSwitch;
    bool succeeds;
    const char* error;  // the first ERROR record, "" when none
  };
  // Survived: faults on sync, version, device ID and the first configuration write, a bad number
  // on connect, and a loader found within the limits. Fatal: faults on connect, configuration
  // read, start or data packet, or run APROM.
  const Case cases[] = {
      {"[mcu]\nswitch_shows = e731\nappear_after_probes = 20\n", true, true, ""},
      {"[mcu]\nswitch_shows = e731\nappear_after_probes = 80\n", true, false, "ISPLdDev->Open_Port failed"},
      {"[mcu]\nshown_at_start = true\n[isp]\nopen_fails = 60\n", false, true, ""},
      {"[mcu]\nshown_at_start = true\n[isp]\nopen_fails = 70\n", false, false, "ISPLdDev->Open_Port failed"},
      {"[mcu]\nshown_at_start = true\n[isp]\nfail_write = 1\n", false, false, "ISPLdDev->CMD_Connect failed"},
      {"[mcu]\nshown_at_start = true\n[isp]\nfail_write = 3\n", false, true, ""},
      {"[mcu]\nshown_at_start = true\n[isp]\nfail_write = 7\n", false, false,
       "WriteFile->CMD_UPDATE_APROM failed at acBuffer->0x"},
      {"[mcu]\nshown_at_start = true\n[isp]\nfail_write = 8\n", false, false, "WriteFile->0 failed at buffer->0x"},
      {"[mcu]\nshown_at_start = true\n[isp]\nfail_write = 10\n", false, false, "m_ISPLdDev.RunAPROM failed"},
      {"[mcu]\nshown_at_start = true\n[isp]\nfail_read = 1\n", false, false, "ISPLdDev->CMD_Connect failed"},
      {"[mcu]\nshown_at_start = true\n[isp]\nfail_read = 4\n", false, true, ""},
      {"[mcu]\nshown_at_start = true\n[isp]\nfail_read = 5\n", false, false, "ISPLdDev->GetConfig failed"},
      {"[mcu]\nshown_at_start = true\n[isp]\nfail_read = 8\n", false, false,
       "ISPLdDev->UpdateAPROM not acknowledged on 49 %"},
      {"[mcu]\nshown_at_start = true\n[isp]\nbad_checksum = 1\n", false, false, "ISPLdDev->CMD_Connect failed"},
      {"[mcu]\nshown_at_start = true\n[isp]\nbad_checksum = 2, 6\n", false, true, ""},
      {"[mcu]\nshown_at_start = true\n[isp]\nbad_checksum = 7\n", false, false,
       "ISPLdDev->UpdateAPROM not acknowledged on 5 %"},
      {"[mcu]\nshown_at_start = true\n[isp]\nbad_packet_number = 1\n", false, true, ""},
      {"[mcu]\nshown_at_start = true\n[isp]\nbad_packet_number = 8\n", false, false,
       "ISPLdDev->UpdateAPROM not acknowledged on 49 %"},
      {"[mcu]\nshown_at_start = true\n[isp]\nno_reply = 1\n", false, false, "ISPLdDev->CMD_Connect failed"},
      {"[mcu]\nshown_at_start = true\n[isp]\nno_reply = 3, 4\n", false, true, ""},
      {"[mcu]\nshown_at_start = true\n[isp]\nno_reply = 8\n", false, false,
       "ISPLdDev->UpdateAPROM not acknowledged on 49 %"},
      {"[mcu]\nshown_at_start = true\n[isp]\nvanish_after_packets = 1\n", false, false,
       "ISPLdDev->UpdateAPROM not acknowledged on 5 %"},
      {"[mcu]\nshown_at_start = true\n[isp]\nhid_init_fails = true\n", false, false, "hid_init failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    testlog::RecordsSince since;
    EXPECT_EQ(Run(c.scenario, c.sendSwitch), c.succeeds);
    // Whatever the fault, the update ends within 120 s of simulated time.
    EXPECT_LT(ElapsedMs(), 120000u);
    const auto errors = TextsAt(since, "ERROR");
    // An empty expected error means no ERROR record at all.
    if (*c.error == '\0') {
      EXPECT_TRUE(errors.empty()) << errors.front();
    } else {
      ASSERT_FALSE(errors.empty());
      // rfind from position 0 tests that the first error starts with the expected text.
      EXPECT_EQ(errors.front().rfind(c.error, 0), 0u) << errors.front();
    }
    const std::array<uint8_t, 4> newVersion{1, 0, 0, 14};
    if (c.succeeds) {
      EXPECT_EQ(Aprom(image_.size()), image_);
      EXPECT_EQ(sim::Device().mcu().mode(), sim::Mcu::Mode::Application);
      EXPECT_EQ(sim::Device().mcu().version(), newVersion);
    } else {
      // The MCU was never started into what was written.
      EXPECT_NE(sim::Device().mcu().version(), newVersion);
    }
    // Whatever happened, every port opened was closed.
    const auto opens = TraceOf("hid", "open");
    // Only opens that succeeded need a matching close.
    const auto opened = std::count_if(opens.begin(), opens.end(),
                                      [](const std::string& l) { return isp_test::Field(l, "ok") == "true"; });
    EXPECT_EQ(static_cast<std::size_t>(opened), TraceOf("hid", "close").size());
  }
}

// Without the configuration words the update cannot keep the loader safe
// while it programs: it ends before the erase, the MCU still in its loader.
TEST_F(McuUpdateTest, FailedConfigurationReadEndsBeforeAnythingIsErased) {
  // Read 5 is the configuration read.
  const std::string scenario = "[mcu]\nshown_at_start = true\n[isp]\nfail_read = 5\n";
  sim::Reset(sim::Scenario::Parse(scenario));
  // Run resets with the same scenario, so these snapshots stand for the state the update starts
  // from.
  const Bytes before = Aprom(sim::Mcu::kApromSize);
  const auto configBefore = sim::Device().mcu().config();
  testlog::RecordsSince since;
  EXPECT_FALSE(Run(scenario));
  EXPECT_EQ(TextsAt(since, "ERROR"), std::vector<std::string>{"ISPLdDev->GetConfig failed"});
  EXPECT_EQ(Aprom(sim::Mcu::kApromSize), before);
  EXPECT_EQ(sim::Device().mcu().config(), configBefore);
  // The MCU stays in its loader.
  EXPECT_EQ(sim::Device().mcu().mode(), sim::Mcu::Mode::IspLoader);
}

TEST_F(McuUpdateTest, PacketWriteFailureIsLoggedByTheLoaderThenByTheUpdate) {
  image_ = sim::MakeImage(100, "", 5);
  UsePackage(image_);
  testlog::RecordsSince since;
  EXPECT_FALSE(Run("[mcu]\nshown_at_start = true\n[isp]\nfail_write = 8\n"));
  // The loader logs the failed packet first, with its 52 bytes (100 − 48), then DoMcuUpdate logs
  // the interruption at 49 %.
  const auto errors = since.Matching("\tERROR [");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("[isp_ld_cmd.cpp->ISPLdCMD::UpdateAPROM:"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("\tWriteFile->0 failed at buffer->0x"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(" write_len->52"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("[mcu_update.cpp->DoMcuUpdate:"), std::string::npos) << errors[1];
  EXPECT_NE(errors[1].find("\tAccidentally interrupted on 49 %"), std::string::npos) << errors[1];
  // Progress stays where the failed packet left it.
  EXPECT_EQ(GetProgress(gMcuProgress), 49);
}

TEST(McuImageFiles, LoadBinFilePrintsTheSizeInItsUnit) {
  struct Case {
    uint64_t size;
    const char* printed;
  };
  // Below 10240 bytes the size prints in bytes, from 10240 in K with one decimal (10240 / 1024 =
  // 10.0), from 10485760 in M; 10485759 / 1024 is 10239.999, printed rounded as 10240.0K.
  const Case cases[] = {
      {10239, "size: 10239 Bytes\n"},    {10240, "size: 10.0K Bytes\n"},         {10485759, "size: 10240.0K Bytes\n"},
      {10485760, "size: 10.0M Bytes\n"}, {0xFFFFFFFFu, "size: 4096.0M Bytes\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    LoadBinFile(u"/any/FW/sized.bin", c.size);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
  }
  testing::internal::CaptureStdout();
  // An empty path prints nothing.
  LoadBinFile(u"", 3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(McuImageFiles, LoadImageFileReadsWholeFilesAndRefusesFolders) {
  TempFolder folder;
  const fs::path file = folder.Write("img.bin", Bytes{0xFF, 0xFF, 0x03});
  ImageFileRecord record;
  ASSERT_TRUE(LoadImageFile(text::FromUtf8(file.string()), record));
  EXPECT_EQ(record.path, text::FromUtf8(file.string()));
  EXPECT_EQ(record.size, 3u);
  // The sum is the byte sum: 0xFF + 0xFF + 0x03 = 0x201.
  EXPECT_EQ(record.sum, 0x0201);
  EXPECT_EQ(record.bytes, (Bytes{0xFF, 0xFF, 0x03}));
  EXPECT_EQ(*VectorData(record.bytes), 0xFF);

  // A refused load leaves the record as it was: no size, path or data.
  ImageFileRecord untouched;
  std::string problem;
  EXPECT_FALSE(
      LoadImageFile(text::FromUtf8((folder.path() / "nope.bin").string()), untouched, kIspImageBounds, &problem));
  EXPECT_EQ(problem, "is missing");
  EXPECT_EQ(untouched.size, 0u);
  EXPECT_TRUE(untouched.path.empty());
  EXPECT_EQ(VectorData(untouched.bytes), nullptr);

  // Bounds narrower than the file's size refuse it without reading it.
  EXPECT_FALSE(LoadImageFile(text::FromUtf8(file.string()), untouched, {1, 2}, &problem));
  // The upper bound, 2, appears in the reason.
  EXPECT_EQ(problem, "holds 3 bytes, more than 2");
  EXPECT_EQ(untouched.size, 0u);

  testing::internal::CaptureStdout();
  // A folder is refused with a printed line rather than a reason.
  EXPECT_FALSE(LoadImageFile(text::FromUtf8(folder.path().string()), untouched));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "THis is a folder\n");
}

TEST(IspProc, StoppedProcessorStaysStopped) {
  sim::Reset(sim::Scenario::Parse(kLoaderShown));
  CISPProc proc;
  EXPECT_EQ(proc.state(), CISPProc::State::Idle);
  // The first two configuration words start as all ones.
  EXPECT_EQ(proc.m_configWords[0], 0xFFFFFFFFu);
  EXPECT_EQ(proc.m_configWords[1], 0xFFFFFFFFu);
  // Once Stopped, a later switch to Idle is ignored.
  proc.SwitchState(CISPProc::State::Stopped);
  proc.SwitchState(CISPProc::State::Idle);
  EXPECT_EQ(proc.state(), CISPProc::State::Stopped);
}

TEST(IspProc, ThreadHoldingTheStateMaySwitchIt) {
  sim::Reset(sim::Scenario::Parse(kLoaderShown));
  CISPProc proc;
  proc.LockState();
  proc.SwitchState(CISPProc::State::Idle);  // would deadlock on a plain mutex
  proc.LockState();
  proc.SwitchState(CISPProc::State::Stopped);
  proc.UnlockState();
  // Each LockState needs its own UnlockState before the destructor runs.
  proc.UnlockState();
  EXPECT_EQ(proc.state(), CISPProc::State::Stopped);
}  // the destructor joins the worker, which needs the state mutex free

}  // namespace
