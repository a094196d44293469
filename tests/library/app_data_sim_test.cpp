// The simulator's application-data folder comes from [host] appdata.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <optional>

#include "log_records.h"
#include "platform/app_data.h"
#include "sim/kt900.h"

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  // The previous value, if any, is kept so the destructor can put it back, or unset the variable
  // when there was none.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class SimAppData : public ::testing::Test {
 protected:
  // Each test ends by returning to the built-in scenario, so an appdata setting made here does not
  // reach later tests.
  void TearDown() override { sim::Reset(sim::Scenario::Parse(sim::Scenario::BuiltinDefault())); }
  testlog::ScratchFolder scratch_;
};

TEST_F(SimAppData, DefaultIsAFolderOfTheUserBelowTheTemporaryFolder) {
  ScopedEnv tmp("TMPDIR", scratch_.path());
  sim::Reset(sim::Scenario::Parse("[device]\nattached = true\n"));
  // With no [host] appdata, the folder is $TMPDIR/kt900-sim-<uid>/appdata. Pointing TMPDIR at the
  // scratch folder keeps the expected path inside it.
  EXPECT_EQ(platform::CommonAppDataFolder(), scratch_.path() + "/kt900-sim-" + std::to_string(getuid()) + "/appdata");
}

TEST_F(SimAppData, ScenarioNamesTheFolderRelativeToItsOwnFolder) {
  sim::Reset(sim::Scenario::Parse("[host]\nappdata = /srv/data/\n"));
  // A trailing slash is dropped. A relative appdata path is resolved against the folder of the
  // scenario file, with spaces kept.
  EXPECT_EQ(platform::CommonAppDataFolder(), "/srv/data");

  const std::string scenarioFile = scratch_.path() + "/machine.ini";
  std::ofstream(scenarioFile) << "[host]\nappdata = state/app data\n";
  ScopedEnv scenario("KT900_SIM_SCENARIO", scenarioFile);
  sim::Reset(sim::Scenario::LoadDefault());
  EXPECT_EQ(platform::CommonAppDataFolder(), scratch_.path() + "/state/app data");
}

}  // namespace
