// Whole updates through the exported interface of the simulator build, by a
// caller that follows the library's calling order: count, open, read the
// version, give the package folder, then startBurning on a worker thread while
// the caller's own thread polls getBurningProgress.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/update_e2e_support.h"

namespace {

using namespace update_e2e;

// Every part one version behind the package (the simulator's defaults).
const std::string kOlderDevice;
// Every part at the package's versions.
const std::string kCurrentDevice =
    "[rtk]\ncustomer_version = 1.0.0.5\nrescue_version = 12\n[ene]\nversion = 1,7,2,31\n[mcu]\nversion = 1,0,0,12\n";
// Only the MCU behind.
const std::string kOnlyMcuOlder = "[rtk]\ncustomer_version = 1.0.0.5\nrescue_version = 12\n[ene]\nversion = 1,7,2,31\n";

const std::vector<std::string> kFailureTexts{"ENE FW update Failed!",         "MCU FW update Failed!",
                                             "RTK FW update Failed! Retry !", "RTK FW update Failed!",
                                             "RTK Rescue update Failed!",     "RTK Rescue update retry Failed!"};
const char* const kIspPath = "MCU FW update using new hub ic or old ld rom!";
const char* const kApromPath = "MCU FW update using old hub ic and new ld rom!";
const char* const kDone = "External FW update and startBurningRun done!";

const Bytes kEneUpdated{1, 7, 2, 31};
const Bytes kEneOld{1, 7, 2, 30};
const Bytes kMcuUpdated{1, 0, 0, 12};
const Bytes kMcuOld{1, 0, 0, 1};

bool StartsWith(const Bytes& whole, const Bytes& prefix) {
  return whole.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), whole.begin());
}

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::vector<std::string> FailureRecords(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  for (const auto& t : texts)
    if (CountOf(kFailureTexts, t) > 0) out.push_back(t);
  return out;
}

class UpdateE2e : public ::testing::Test {
 protected:
  // The tool's calls before an update: count, open, version, package folder.
  void Prepare(const Api& api, Results& r) const {
    r["count"] = std::to_string(api.getDeviceCount());
    r["open"] = std::to_string(api.openDevice(0x3B6D, 0x0A19));
    r["fwBefore"] = api.FwVersion();
    std::u16string folder;
    for (const char c : run_->packageFolder().string() + "/") folder.push_back(static_cast<char16_t>(c));
    r["setPath"] = std::to_string(api.setFirmwareFilePath(folder.c_str()));
  }

  // startBurning on a worker while this thread polls. Reports the result, the
  // distinct progress values seen in order, the rescue flash size when 100 was
  // first seen, the progress afterwards and the virtual time that query took,
  // and the trace lines of the update (from, to).
  enum class Poller { Running, None };
  void Burn(const Api& api, Results& r, Poller poller = Poller::Running) const {
    r["from"] = std::to_string(run_->TraceLineCount());
    const uint64_t start = api.simNowMs();
    std::atomic<bool> done{false};
    bool ok = false;
    std::thread worker([&] {
      ok = api.startBurning();
      done.store(true);
    });
    std::vector<int> seen;
    long rescueAt100 = -1;
    while (poller == Poller::Running && !done.load()) {
      const int p = api.getBurningProgress();
      if (!seen.empty() && seen.back() == p) continue;
      seen.push_back(p);
      if (p == 100 && rescueAt100 < 0) rescueAt100 = static_cast<long>(api.Read("rtk.rescue.flash").size());
    }
    worker.join();
    r["virtualMs"] = std::to_string(api.simNowMs() - start);
    r["to"] = std::to_string(run_->TraceLineCount());
    r["ok"] = std::to_string(ok);
    r["seen"] = Join(seen);
    r["rescueAt100"] = std::to_string(rescueAt100);
    const uint64_t before = api.simNowMs();
    r["progressAfter"] = std::to_string(api.getBurningProgress());
    r["progressMs"] = std::to_string(api.simNowMs() - before);
  }

  // The usual run: prepare, burn, keep the device's state.
  Results UpdateOnce(const std::string& scenario, Poller poller = Poller::Running) {
    return run_->Run(scenario, [this, poller](const Api& api, Results& r) {
      Prepare(api, r);
      Burn(api, r, poller);
      SaveState(api);
    });
  }

  void SaveState(const Api& api) const {
    for (const char* item : {"rtk.main.flash", "rtk.rescue.flash", "rtk.edid_index", "rtk.customer_version",
                             "rtk.rescue_version", "ene.flash", "ene.version", "mcu.aprom", "mcu.version"})
      run_->Save(api, item);
  }

  std::vector<std::string> UpdateTrace(const Results& r) const {
    return run_->Trace(std::stoul(r.at("from")), std::stoul(r.at("to")));
  }

  bool EneFlashHoldsImage() const {
    const Bytes flash = run_->Saved("ene.flash");
    constexpr std::ptrdiff_t kBootArea = 0x1800;
    return flash.size() >= package_.ene.size() &&
           std::equal(package_.ene.begin() + kBootArea, package_.ene.end(), flash.begin() + kBootArea);
  }

  void UsePackage(const PackageSpec& spec) { package_ = MakePackage(run_->packageFolder(), spec); }

  // A fresh scratch folder and package, for the next case of a table.
  void NewRun() {
    run_ = std::make_unique<CallerRun>();
    UsePackage({});
  }

  std::unique_ptr<CallerRun> run_ = std::make_unique<CallerRun>();
  Package package_ = MakePackage(run_->packageFolder(), PackageSpec{});
};

TEST_F(UpdateE2e, EveryOlderPartIsUpdatedAndTheNextRunHasNothingDue) {
  UsePackage({.edidIndex = 1});
  const auto r = run_->Run(kOlderDevice, [this](const Api& api, Results& out) {
    Prepare(api, out);
    Burn(api, out);
    SaveState(api);
    // A new look at the device reads the package's versions.
    out["countAgain"] = std::to_string(api.getDeviceCount());
    out["openAgain"] = std::to_string(api.openDevice(0x3B6D, 0x0A19));
    out["fwAfter"] = api.FwVersion();
    out["secondFrom"] = std::to_string(run_->TraceLineCount());
    out["second"] = std::to_string(api.startBurning());
    out["secondTo"] = std::to_string(run_->TraceLineCount());
  });

  EXPECT_EQ(r.at("count"), "1");
  EXPECT_EQ(r.at("open"), "1");
  EXPECT_EQ(r.at("fwBefore"), "1.0.0.1");
  EXPECT_EQ(r.at("setPath"), "1");
  EXPECT_EQ(r.at("ok"), "1");
  EXPECT_EQ(r.at("progressAfter"), "100");
  EXPECT_EQ(r.at("progressMs"), "3000");

  // Every part holds its image and reports the package's version.
  EXPECT_EQ(run_->Saved("rtk.main.flash"), package_.fw);
  EXPECT_EQ(run_->Saved("rtk.rescue.flash"), package_.rescue);
  EXPECT_TRUE(EneFlashHoldsImage());
  EXPECT_TRUE(StartsWith(run_->Saved("mcu.aprom"), package_.mcu));
  EXPECT_EQ(Text(run_->Saved("rtk.customer_version")), "1.0.0.5");
  EXPECT_EQ(Text(run_->Saved("rtk.rescue_version")), "12");
  EXPECT_EQ(run_->Saved("ene.version"), kEneUpdated);
  EXPECT_EQ(run_->Saved("mcu.version"), kMcuUpdated);
  EXPECT_EQ(run_->Saved("rtk.edid_index"), Bytes{1});

  // Progress as the poller saw it: rising, at most 99 until the end, then 100
  // only once the last part was programmed.
  const auto seen = SplitInts(r.at("seen"));
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << r.at("seen");
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](int p) { return p > 0 && p < 100; })) << r.at("seen");
  for (std::size_t i = 0; i + 1 < seen.size(); ++i) EXPECT_LE(seen[i], 99) << r.at("seen");
  if (seen.back() == 100) {
    EXPECT_EQ(std::stoul(r.at("rescueAt100")), package_.rescue.size());
  } else {
    EXPECT_LE(seen.back(), 99);
  }

  const auto texts = run_->LogTexts();
  EXPECT_TRUE(FailureRecords(texts).empty());
  EXPECT_EQ(CountOf(texts, kIspPath), 1);
  EXPECT_EQ(CountOf(texts, kDone), 2);

  // The second run, after a new opening: nothing due.
  EXPECT_EQ(r.at("countAgain"), "1");
  EXPECT_EQ(r.at("openAgain"), "1");
  EXPECT_EQ(r.at("fwAfter"), "1.0.0.5");
  EXPECT_EQ(r.at("second"), "1");
  const auto second = run_->Trace(std::stoul(r.at("secondFrom")), std::stoul(r.at("secondTo")));
  EXPECT_TRUE(OfChannel(second, "usb").empty());
  EXPECT_TRUE(OfChannel(second, "hid").empty());
  EXPECT_EQ(CountOf(SdkCalls(second), "burnToFlash"), 0);
  EXPECT_EQ(PausedMs(second), 14000u);
}

TEST_F(UpdateE2e, NothingDueRunsNoPartButSendsBothCommandsAndPauses) {
  UsePackage({.edidIndex = 0});
  const auto r = UpdateOnce(kCurrentDevice, Poller::None);

  EXPECT_EQ(r.at("fwBefore"), "1.0.0.5");
  EXPECT_EQ(r.at("ok"), "1");
  EXPECT_EQ(r.at("progressAfter"), "100");
  const auto trace = UpdateTrace(r);
  EXPECT_TRUE(OfChannel(trace, "usb").empty());
  EXPECT_TRUE(OfChannel(trace, "hid").empty());
  EXPECT_TRUE(OfChannel(trace, "hidclass").empty());
  std::vector<std::string> commands;
  for (const auto& line : OfChannel(trace, "sdk")) {
    const std::string fn = Field(line, "fn");
    EXPECT_NE(fn, "burnToFlash");
    EXPECT_NE(fn, "AT_EDID_Flash_Set_Default_table");
    if (fn == "AT_System_Send_ExternalMCU_cmd") commands.push_back(Field(line, "args"));
  }
  EXPECT_EQ(commands, (std::vector<std::string>{R"([3,53,2,"1a0c"])", R"([3,53,2,"1a0c"])"}));
  EXPECT_EQ(PausedMs(trace), 14000u);
  EXPECT_GE(std::stoul(r.at("virtualMs")), 14000u);
  const auto texts = run_->LogTexts();
  EXPECT_TRUE(FailureRecords(texts).empty());
  EXPECT_EQ(CountOf(texts, kDone), 1);
  EXPECT_EQ(run_->Saved("rtk.main.flash"), Bytes{});
  EXPECT_EQ(run_->Saved("rtk.rescue.flash"), Bytes{});
}

// Each part failing at its step: its records, the parts before it updated,
// the later ones untouched, startBurning false, and the progress left at the
// mean of the step percentages (no pause: the stage is not the end).
TEST_F(UpdateE2e, EachPartFailingEndsTheUpdateAtItsStep) {
  struct Case {
    const char* name;
    std::string scenario;
    std::vector<std::string> failures;
    int updatedBefore;   // parts updated before the failing one (ENE, MCU, RTK main)
    int progressAfter;   // -1: not fixed by the case
    long mcuMisses = 0;  // "no found the MCU!" traces
    PackageSpec package = {.edidIndex = 1};
  };
  const Case cases[] = {
      {"ENE not the target chip", "[ene]\ntarget_id = 0x11\n", {"ENE FW update Failed!"}, 0, -1},
      // Refused before the chip is switched: nothing past the boot area to
      // write (and no room for a version tag).
      {"ENE image ending at its boot area",
       "",
       {"ENE FW update Failed!"},
       0,
       0,
       0,
       {.ene = "", .eneSize = 0x1800, .edidIndex = 1}},
      {"MCU not found", "[mcu]\nswitch_shows =\n", {"MCU FW update Failed!"}, 1, 25, 11},
      {"MCU loader fault", "[isp]\nvanish_after_packets = 2\n", {"MCU FW update Failed!"}, 1, -1},
      {"RTK main failing twice",
       "[rtk]\nburn_fails = 2\nprogress = 50, 100\n",
       {"RTK FW update Failed! Retry !", "RTK FW update Failed!"},
       2,
       62},
      {"RTK rescue failing twice",
       "[rtk]\nburn_fails = 2\nprogress = 100, 100\ncustomer_version = 1.0.0.5\n",
       {"RTK Rescue update Failed!", "RTK Rescue update retry Failed!"},
       2,
       99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NewRun();
    UsePackage(c.package);
    const auto r = UpdateOnce(c.scenario);

    EXPECT_EQ(r.at("ok"), "0");
    const auto texts = run_->LogTexts();
    EXPECT_EQ(FailureRecords(texts), c.failures);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), c.failures.back());
    EXPECT_EQ(CountOf(texts, kDone), 0);
    const auto trace = UpdateTrace(r);
    const auto debug = DebugTexts(trace);
    for (const auto& failure : c.failures) EXPECT_EQ(CountOf(debug, failure), 1) << failure;
    EXPECT_EQ(CountOf(debug, "no found the MCU!"), c.mcuMisses);

    // The parts before the failing one hold the package, the later ones not.
    EXPECT_EQ(run_->Saved("ene.version"), c.updatedBefore >= 1 ? kEneUpdated : kEneOld);
    EXPECT_EQ(run_->Saved("mcu.version"), c.updatedBefore >= 2 ? kMcuUpdated : kMcuOld);
    if (c.updatedBefore < 3) {
      EXPECT_EQ(run_->Saved("rtk.main.flash"), Bytes{});
    }
    EXPECT_EQ(run_->Saved("rtk.rescue.flash"), Bytes{});
    EXPECT_EQ(CountOf(SdkCalls(trace), "AT_EDID_Flash_Set_Default_table"), 0);

    const auto seen = SplitInts(r.at("seen"));
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int p) { return p <= 99; })) << r.at("seen");
    EXPECT_LE(std::stoi(r.at("progressAfter")), 99);
    if (c.progressAfter >= 0) {
      EXPECT_EQ(std::stoi(r.at("progressAfter")), c.progressAfter);
    }
    EXPECT_EQ(r.at("progressMs"), "0");
  }
}

TEST_F(UpdateE2e, AnRtkMainImageFailingOnceIsRetriedAndTheUpdateGoesOn) {
  UsePackage({.edidIndex = 2});
  const auto r = UpdateOnce("[rtk]\nburn_fails = 1\n");

  EXPECT_EQ(r.at("ok"), "1");
  EXPECT_EQ(r.at("progressAfter"), "100");
  const auto texts = run_->LogTexts();
  EXPECT_EQ(FailureRecords(texts), std::vector<std::string>{"RTK FW update Failed! Retry !"});
  EXPECT_EQ(CountOf(DebugTexts(UpdateTrace(r)), "RTK FW update Failed! Retry !"), 1);
  EXPECT_EQ(run_->Saved("rtk.main.flash"), package_.fw);
  EXPECT_EQ(run_->Saved("rtk.edid_index"), Bytes{2});
  EXPECT_EQ(run_->Saved("rtk.rescue.flash"), package_.rescue);
  EXPECT_EQ(Text(run_->Saved("rtk.rescue_version")), "12");
}

TEST_F(UpdateE2e, ARescueImageFailingOnceIsReportedAndTheUpdateSucceeds) {
  const auto r = UpdateOnce("[rtk]\nburn_fails = 1\ncustomer_version = 1.0.0.5\n");

  EXPECT_EQ(r.at("ok"), "1");
  EXPECT_EQ(r.at("progressAfter"), "100");
  EXPECT_EQ(r.at("progressMs"), "3000");
  const auto texts = run_->LogTexts();
  EXPECT_EQ(FailureRecords(texts), std::vector<std::string>{"RTK Rescue update Failed!"});
  EXPECT_EQ(texts.back(), kDone);
  EXPECT_EQ(run_->Saved("ene.version"), kEneUpdated);
  EXPECT_EQ(run_->Saved("mcu.version"), kMcuUpdated);
  EXPECT_EQ(run_->Saved("rtk.rescue.flash"), package_.rescue);
  EXPECT_EQ(run_->Saved("rtk.main.flash"), Bytes{}) << "the main image was not due";
}

// The MCU path follows the product ID that the MCU shows after the switch.
TEST_F(UpdateE2e, TheMcuIsUpdatedThroughTheLoaderThatAnswers) {
  struct Case {
    const char* shows;
    const char* path;
    const char* channel;  // the loader's traffic
  };
  const Case cases[] = {{"e731", kIspPath, "hid"},
                        {"fa19", kApromPath, "hidclass"},
                        {"e2c4", kApromPath, "hidclass"},
                        {"e731, fa19", kApromPath, "hidclass"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shows);
    NewRun();
    UsePackage({});
    const auto r = UpdateOnce(kOnlyMcuOlder + "[mcu]\nswitch_shows = " + c.shows + "\n");

    EXPECT_EQ(r.at("ok"), "1");
    const auto texts = run_->LogTexts();
    EXPECT_EQ(CountOf(texts, c.path), 1);
    EXPECT_EQ(CountOf(texts, c.path == kIspPath ? kApromPath : kIspPath), 0);
    std::size_t reports = 0;
    for (const auto& line : OfChannel(UpdateTrace(r), c.channel))
      reports += Field(line, "op") == "write" || Field(line, "op") == "set_output" ? 1 : 0;
    EXPECT_GT(reports, 0u);
    EXPECT_TRUE(StartsWith(run_->Saved("mcu.aprom"), package_.mcu));
    EXPECT_EQ(run_->Saved("mcu.version"), kMcuUpdated);
  }
}

// With the folder emptied (setFirmwareFilePath with an empty folder keeps the
// file names read before), every image is opened as ./FW/<name>, from the
// caller's working directory: the ENE and MCU images as the RTK ones.
TEST_F(UpdateE2e, AnEmptyFolderTakesEveryImageFromTheWorkingDirectory) {
  ASSERT_FALSE(fs::exists("/FW")) << "the test needs a machine without /FW";
  const auto r = run_->Run(kOlderDevice, [this](const Api& api, Results& out) {
    Prepare(api, out);
    out["emptied"] = std::to_string(api.setFirmwareFilePath(u""));
    // The working directory of this child only; set back all the same.
    const fs::path before = fs::current_path();
    fs::current_path(run_->packageFolder());
    Burn(api, out);
    fs::current_path(before);
    SaveState(api);
  });

  EXPECT_EQ(r.at("emptied"), "1");
  EXPECT_EQ(r.at("ok"), "1");
  EXPECT_TRUE(FailureRecords(run_->LogTexts()).empty());
  EXPECT_TRUE(EneFlashHoldsImage());
  EXPECT_EQ(run_->Saved("ene.version"), kEneUpdated);
  EXPECT_TRUE(StartsWith(run_->Saved("mcu.aprom"), package_.mcu));
  EXPECT_EQ(run_->Saved("mcu.version"), kMcuUpdated);
  EXPECT_EQ(run_->Saved("rtk.main.flash"), package_.fw);
  EXPECT_EQ(run_->Saved("rtk.rescue.flash"), package_.rescue);
}

}  // namespace
