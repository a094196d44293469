// Register access: enumeration with identification, open/close, and the
// setup packets of ReadRegs/WriteRegs.
#include <gtest/gtest.h>

#include "ene/ene_win_usb_ctrl.h"
#include "ene/usb_isp_ctrl.h"
#include "ene_sim_fixture.h"

namespace {

using ene_test::EneSimTest;
using ene_test::IntField;
using ene_test::UsbRecords;

class EneWinUsbCtrlTest : public EneSimTest {};

// Enumeration opens the device, reads its identification and closes it again. The device is listed
// with those five bytes but is not left open.
TEST_F(EneWinUsbCtrlTest, KeepsAnsweringDeviceWithItsIdentification) {
  UseScenario("version = 1,7,2,31\n");
  EneWinUsbCtrl ctrl;
  ASSERT_EQ(ctrl.EnumerateDevices(EneNormalInterfaceGuid), 1);
  EXPECT_EQ(ctrl.DeviceInfo(0).bytes, (std::array<uint8_t, 5>{0x75, 1, 7, 2, 31}));
  EXPECT_FALSE(ctrl.DevicePath(0).empty());
  EXPECT_FALSE(ctrl.IsDeviceOpen());
  // The identification is one 5-byte read at 0x0000:0xB500.
  const auto ctrls = UsbRecords("ctrl");
  ASSERT_EQ(ctrls.size(), 1u);
  EXPECT_EQ(IntField(ctrls[0], "bmRequestType"), 0xC0);
  EXPECT_EQ(IntField(ctrls[0], "bRequest"), 0x81);
  EXPECT_EQ(IntField(ctrls[0], "wValue"), 0);
  EXPECT_EQ(IntField(ctrls[0], "wIndex"), 0xB500);
  EXPECT_EQ(IntField(ctrls[0], "wLength"), 5);
  EXPECT_EQ(UsbRecords("open").size(), UsbRecords("close").size());
}

TEST_F(EneWinUsbCtrlTest, OtherGuidOrNoChipGivesEmptyLists) {
  UseScenario("present = false\n");
  EneWinUsbCtrl ctrl;
  EXPECT_EQ(ctrl.EnumerateDevices(EneNormalInterfaceGuid), 0);
  EXPECT_EQ(ctrl.DeviceCount(), 0);

  // The default scenario has the chip in normal mode, so the bootloader GUID lists nothing and no
  // identification transfer is made.
  UseScenario("");  // chip in normal mode: nothing under the bootloader GUID
  EXPECT_EQ(ctrl.EnumerateDevices(EneBootloaderInterfaceGuid), 0);
  EXPECT_TRUE(UsbRecords("ctrl").empty());
}

TEST_F(EneWinUsbCtrlTest, DeviceThatDoesNotAnswerIsDroppedAndReleased) {
  // The first transfer, the identification read, fails. The device is dropped from the list, and
  // the handle opened to read it is closed.
  UseScenario("fail_transfer = 1\n");
  EneWinUsbCtrl ctrl;
  EXPECT_EQ(ctrl.EnumerateDevices(EneNormalInterfaceGuid), 0);
  EXPECT_EQ(UsbRecords("open").size(), 1u);
  EXPECT_EQ(UsbRecords("close").size(), 1u);
  EXPECT_FALSE(ctrl.IsDeviceOpen());
}

TEST_F(EneWinUsbCtrlTest, FailedListingKeepsTheLastLists) {
  EneWinUsbCtrl ctrl;
  ASSERT_EQ(ctrl.EnumerateDevices(EneNormalInterfaceGuid), 1);
  UseScenario("enumerate_fails = true\n");
  // A failed listing returns -1 and keeps the device list from the previous successful
  // enumeration.
  EXPECT_EQ(ctrl.EnumerateDevices(EneNormalInterfaceGuid), -1);
  EXPECT_EQ(ctrl.DeviceCount(), 1);
}

TEST_F(EneWinUsbCtrlTest, OpenChecksTheIndexAndCloseIsHarmlessWithoutDevice) {
  EneWinUsbCtrl ctrl;
  // Closing with nothing open returns 0 and traces no close.
  EXPECT_EQ(ctrl.CloseDevice(0), 0);
  ASSERT_EQ(ctrl.EnumerateDevices(EneNormalInterfaceGuid), 1);
  sim::trace::Clear();
  // Indexes outside the one-entry list return E_INVALIDARG before any open is attempted.
  EXPECT_EQ(ctrl.OpenDeviceByIndex(-1), E_INVALIDARG);
  EXPECT_EQ(ctrl.OpenDeviceByIndex(1), E_INVALIDARG);
  EXPECT_TRUE(UsbRecords("open").empty());
  EXPECT_FALSE(ctrl.IsDeviceOpen());

  EXPECT_EQ(ctrl.OpenDeviceByIndex(0), S_OK);
  EXPECT_TRUE(ctrl.IsDeviceOpen());
  // An index of 7 still closes the one open device, and exactly one close is traced.
  EXPECT_EQ(ctrl.CloseDevice(7), 0);
  EXPECT_FALSE(ctrl.IsDeviceOpen());
  EXPECT_EQ(UsbRecords("close").size(), 1u);
}

TEST_F(EneWinUsbCtrlTest, OpeningAgainClosesTheOpenDeviceFirst) {
  EneWinUsbCtrl ctrl;
  ASSERT_EQ(ctrl.EnumerateDevices(EneNormalInterfaceGuid), 1);
  sim::trace::Clear();
  ASSERT_EQ(ctrl.OpenDeviceByIndex(0), S_OK);
  ASSERT_EQ(ctrl.OpenDeviceByIndex(0), S_OK);
  // The first handle was closed before the second open, not leaked.
  EXPECT_EQ(UsbRecords("open").size(), 2u);
  EXPECT_EQ(UsbRecords("close").size(), 1u);
  ctrl.CloseDevice(0);
  EXPECT_EQ(UsbRecords("close").size(), 2u);
  EXPECT_FALSE(ctrl.IsDeviceOpen());
}

TEST_F(EneWinUsbCtrlTest, OpenFailsWhenTheDeviceHasGone) {
  EneWinUsbCtrl ctrl;
  ASSERT_EQ(ctrl.EnumerateDevices(EneNormalInterfaceGuid), 1);
  // The list still holds the device from before it vanished, so the open is attempted and fails
  // with E_FAIL.
  UseScenario("present = false\n");
  EXPECT_EQ(ctrl.OpenDeviceByIndex(0), E_FAIL);
}

TEST_F(EneWinUsbCtrlTest, ZeroLengthMovesNothing) {
  EneWinUsbCtrl ctrl;
  ASSERT_EQ(ctrl.EnumerateDevices(EneNormalInterfaceGuid), 1);
  ASSERT_EQ(ctrl.OpenDeviceByIndex(0), S_OK);
  sim::trace::Clear();
  uint8_t byte = 0;
  // Zero length succeeds and a negative length fails; neither sends a transfer.
  EXPECT_TRUE(ctrl.ReadRegs(0x1000, &byte, 0));
  EXPECT_TRUE(ctrl.WriteRegs(0x1000, &byte, 0));
  EXPECT_FALSE(ctrl.ReadRegs(0x1000, &byte, -1));
  EXPECT_TRUE(UsbRecords("ctrl").empty());
  ctrl.CloseDevice(0);
}

TEST_F(EneWinUsbCtrlTest, LongRequestsAreSplitAtTheAdvancedAddress) {
  EneWinUsbCtrl ctrl;
  ASSERT_EQ(ctrl.EnumerateDevices(EneNormalInterfaceGuid), 1);
  ASSERT_EQ(ctrl.OpenDeviceByIndex(0), S_OK);
  std::vector<uint8_t> out(9000);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(i * 7);
  sim::trace::Clear();
  // 9000 bytes are sent as 4096 + 4096 + 808, and each chunk's wIndex advances by the bytes
  // already sent: 0x1000, 0x2000, 0x3000.
  ASSERT_TRUE(ctrl.WriteRegs(0x1000, out.data(), static_cast<int>(out.size())));
  const auto writes = UsbRecords("ctrl");
  ASSERT_EQ(writes.size(), 3u);
  const int expected[][3] = {{0x1000, 4096, 0x40}, {0x2000, 4096, 0x40}, {0x3000, 808, 0x40}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(IntField(writes[i], "wIndex"), expected[i][0]);
    EXPECT_EQ(IntField(writes[i], "wLength"), expected[i][1]);
    EXPECT_EQ(IntField(writes[i], "bmRequestType"), expected[i][2]);
  }
  // Reading back through the same chunking returns what was written where it was written.
  std::vector<uint8_t> in(out.size());
  ASSERT_TRUE(ctrl.ReadRegs(0x1000, in.data(), static_cast<int>(in.size())));
  EXPECT_EQ(in, out);
  uint8_t single = 0;
  // Address 0x1000 + 4096 + 5 = 0x2005 falls in the second chunk and reads back out[4101], showing
  // that the chunk landed at its advanced address.
  ASSERT_TRUE(ctrl.ReadRegs(0x1000 + 4096 + 5, &single, 1));
  EXPECT_EQ(single, out[4096 + 5]);
  ctrl.CloseDevice(0);
}

TEST_F(EneWinUsbCtrlTest, FailedChunkEndsTheRequest) {
  UseScenario("fail_transfer = 3\n");  // 1: identification, 2: first chunk, 3: second chunk
  EneWinUsbCtrl ctrl;
  ASSERT_EQ(ctrl.EnumerateDevices(EneNormalInterfaceGuid), 1);
  ASSERT_EQ(ctrl.OpenDeviceByIndex(0), S_OK);
  std::vector<uint8_t> data(3 * 4096);
  sim::trace::Clear();
  // The second chunk's transfer fails, so the write returns false. Only the first chunk and the
  // failed second are traced; the third is never sent.
  EXPECT_FALSE(ctrl.WriteRegs(0x1000, data.data(), static_cast<int>(data.size())));
  EXPECT_EQ(UsbRecords("ctrl").size(), 2u);
  ctrl.CloseDevice(0);
}

TEST_F(EneWinUsbCtrlTest, DestroyingReleasesAnOpenDevice) {
  {
    EneWinUsbCtrl ctrl;
    ASSERT_EQ(ctrl.EnumerateDevices(EneNormalInterfaceGuid), 1);
    // Leaving the scope with the device open must close it, so opens and closes match.
    ASSERT_EQ(ctrl.OpenDeviceByIndex(0), S_OK);
  }
  EXPECT_EQ(UsbRecords("open").size(), UsbRecords("close").size());
}

}  // namespace
