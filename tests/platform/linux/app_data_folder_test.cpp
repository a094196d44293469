/*
 * Checks, one table row at a time, which folder ChooseAppDataFolder returns: /var/lib when it is
 * writable, otherwise an absolute state folder when one is given, otherwise .local/state under the
 * home folder. An empty home with nothing else gives an empty result.
 */
#include <gtest/gtest.h>

#include "platform/linux/app_data_linux.h"

namespace {

TEST(AppDataFolder, FollowsTheFolderConventions) {
  using platform::linux_backend::ChooseAppDataFolder;
  const struct {
    bool varLibWritable;
    const char* xdgStateHome;
    std::string home;
    std::string expected;
  } cases[] = {
      {true, "/home/ann/.state", "/home/ann", "/var/lib"},
      {false, "/home/ann/.state", "/home/ann", "/home/ann/.state"},
      {false, nullptr, "/home/ann", "/home/ann/.local/state"},
      {false, "", "/home/ann", "/home/ann/.local/state"},
      {false, "relative/state", "/home/ann", "/home/ann/.local/state"},  // only absolute paths count
      {false, nullptr, "/home/my user", "/home/my user/.local/state"},
      {false, nullptr, "", ""},
  };
  // A failure prints the three inputs, with a null state folder shown as "(unset)".
  for (const auto& c : cases)
    EXPECT_EQ(ChooseAppDataFolder(c.varLibWritable, c.xdgStateHome, c.home), c.expected)
        << c.varLibWritable << " " << (c.xdgStateHome ? c.xdgStateHome : "(unset)") << " " << c.home;
}

}  // namespace
