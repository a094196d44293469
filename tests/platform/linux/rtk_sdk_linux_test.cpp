// Without the vendor's SDK library every SDK call fails, so no device opens.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/linux/rtk_sdk_loader.h"

namespace {

// Each call gets plausible arguments, and every one must return nonzero.
void ExpectEveryCallFails(const platform::RtkSdk& sdk) {
  char version[128] = {};
  int rescue = 0;
  uint8_t bytes[4] = {};
  EXPECT_NE(sdk.initialize(), 0);
  EXPECT_NE(sdk.uninitialize(), 0);
  EXPECT_NE(sdk.setPort(2, "KT900"), 0);
  EXPECT_NE(sdk.setDevice(0, 0, 0x3B6D, 0x0A19), 0);
  EXPECT_NE(sdk.openPort(), 0);
  EXPECT_NE(sdk.closePort(), 0);
  EXPECT_NE(sdk.burnToFlash("./FW/x.bin", nullptr), 0);
  EXPECT_NE(sdk.AT_Get_Customer_Ver(version), 0);
  EXPECT_NE(sdk.AT_Get_Rescue_Ver(&rescue), 0);
  EXPECT_NE(sdk.AT_System_Send_ExternalMCU_cmd(3, 0x35, 1, bytes), 0);
  EXPECT_NE(sdk.AT_System_Get_ExternalMCU_cmd(3, 0x35, 1, bytes, 4, bytes), 0);
  EXPECT_NE(sdk.AT_EDID_Flash_Set_Default_table(1), 0);
}

// A table bound with no library handle must fail every call.
TEST(RtkSdkLinux, MissingLibraryMakesEveryCallFail) { ExpectEveryCallFails(platform::rtk_sdk_loader::Bind(nullptr)); }

// RtkSdkTable is the machine's own table; the test runs only where OpenLibrary finds no library.
TEST(RtkSdkLinux, TableOfThisMachineFailsWithoutTheSdk) {
  void* library = platform::rtk_sdk_loader::OpenLibrary();
  if (library != nullptr) GTEST_SKIP() << "a vendor SDK is installed on this machine";
  ExpectEveryCallFails(platform::RtkSdkTable());
}

// OwnFolder must return a non-empty path that exists.
TEST(RtkSdkLinux, LooksBesideOurOwnCode) {
  const std::string folder = platform::rtk_sdk_loader::OwnFolder();
  EXPECT_FALSE(folder.empty());
  EXPECT_TRUE(std::filesystem::exists(folder));
}

}  // namespace
