// Single reports on a hidraw node: SET_REPORT(Output) and GET_REPORT(Input)
// through the node's ioctls, the write() fallback of older kernels, and the
// reason each failure leaves behind.
#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/hid.h"
#include "platform/hid_class.h"
#include "platform/last_error.h"
#include "platform/linux/hid_class_linux.h"
#include "platform/linux/os_error.h"

namespace {

using platform::DeviceError;
using platform::GetLastDeviceError;

// What the fake node was asked, and how it answers.
struct FakeNode {
  int ioctlErrno = 0;  // 0: the ioctl succeeds with the whole report
  int writeErrno = 0;  // 0: write() takes the whole report
  std::vector<uint8_t> inputReport;
  std::vector<unsigned long> requests;
  std::vector<uint8_t> ioctlData;
  std::vector<uint8_t> written;
  int writes = 0;
};
FakeNode gNode;

int FakeIoctl(int, unsigned long request, void* argument) {
  gNode.requests.push_back(request);
  if (gNode.ioctlErrno != 0) {
    errno = gNode.ioctlErrno;
    return -1;
  }
  auto* bytes = static_cast<uint8_t*>(argument);
  const std::size_t length = _IOC_SIZE(request);
  if (request == HIDIOCGINPUT(length)) {
    std::copy(gNode.inputReport.begin(), gNode.inputReport.end(), bytes);
    return static_cast<int>(gNode.inputReport.size());
  }
  gNode.ioctlData.assign(bytes, bytes + length);
  return static_cast<int>(length);
}

ssize_t FakeWrite(int, const void* data, std::size_t length) {
  ++gNode.writes;
  if (gNode.writeErrno != 0) {
    errno = gNode.writeErrno;
    return -1;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  gNode.written.assign(bytes, bytes + length);
  return static_cast<ssize_t>(length);
}

constexpr platform::hidraw::NodeCalls kFake{FakeIoctl, FakeWrite};
const std::string kPath = "/dev/hidraw7";

std::vector<uint8_t> Report() {
  std::vector<uint8_t> report(65);
  for (std::size_t i = 0; i < report.size(); ++i) report[i] = static_cast<uint8_t>(i * 3);
  report[0] = 0;
  return report;
}

class HidrawReportsTest : public testing::Test {
 protected:
  void SetUp() override {
    gNode = FakeNode{};
    platform::ClearLastDeviceError();
  }
};

TEST_F(HidrawReportsTest, OutputReportGoesOutAsSetReportOnTheControlPipe) {
  const auto report = Report();
  ASSERT_TRUE(platform::hidraw::SendOutputReport(3, kPath, report, kFake));
  ASSERT_EQ(gNode.requests, std::vector<unsigned long>{HIDIOCSOUTPUT(65)});
  EXPECT_EQ(gNode.ioctlData, report);
  EXPECT_TRUE(gNode.written.empty()) << "nothing goes through the interrupt pipe";
  EXPECT_EQ(GetLastDeviceError().code, DeviceError::kNone);
}

TEST_F(HidrawReportsTest, KernelWithoutTheRequestGetsTheReportWritten) {
  gNode.ioctlErrno = ENOTTY;
  const auto report = Report();
  ASSERT_TRUE(platform::hidraw::SendOutputReport(3, kPath, report, kFake));
  EXPECT_EQ(gNode.requests.size(), 1u);
  EXPECT_EQ(gNode.written, report);
}

// Every failure ends the transfer false with the path and the system's words.
TEST_F(HidrawReportsTest, FailuresKeepTheirReason) {
  struct Case {
    int ioctlErrno;
    int writeErrno;
    DeviceError code;
    bool writeTried;
  };
  const Case cases[] = {
      {EPIPE, 0, DeviceError::kStalled, false},       {ENODEV, 0, DeviceError::kNoDevice, false},
      {ETIMEDOUT, 0, DeviceError::kTimedOut, false},  {EIO, 0, DeviceError::kOther, false},
      {ENOTTY, ENODEV, DeviceError::kNoDevice, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ioctlErrno);
    gNode = FakeNode{};
    gNode.ioctlErrno = c.ioctlErrno;
    gNode.writeErrno = c.writeErrno;
    EXPECT_FALSE(platform::hidraw::SendOutputReport(3, kPath, Report(), kFake));
    EXPECT_EQ(GetLastDeviceError().code, c.code);
    const int shown = c.writeErrno != 0 ? c.writeErrno : c.ioctlErrno;
    EXPECT_EQ(GetLastDeviceError().text, kPath + ": " + strerror(shown));
    EXPECT_EQ(gNode.writes, c.writeTried ? 1 : 0);
  }
}

TEST_F(HidrawReportsTest, InputReportIsFetchedWithGetReport) {
  gNode.inputReport = Report();
  gNode.inputReport[1] = 0xA5;
  std::vector<uint8_t> report(65, 0);
  ASSERT_TRUE(platform::hidraw::FetchInputReport(3, kPath, report, kFake));
  EXPECT_EQ(gNode.requests, std::vector<unsigned long>{HIDIOCGINPUT(65)});
  EXPECT_EQ(report, gNode.inputReport);
  EXPECT_EQ(GetLastDeviceError().code, DeviceError::kNone);
}

TEST_F(HidrawReportsTest, InputReportFailuresKeepTheirReason) {
  std::vector<uint8_t> report(65, 0);
  gNode.ioctlErrno = ETIMEDOUT;
  EXPECT_FALSE(platform::hidraw::FetchInputReport(3, kPath, report, kFake));
  EXPECT_EQ(GetLastDeviceError().code, DeviceError::kTimedOut);
  EXPECT_EQ(GetLastDeviceError().text, kPath + ": " + strerror(ETIMEDOUT));

  gNode = FakeNode{};  // the device answers with nothing
  EXPECT_FALSE(platform::hidraw::FetchInputReport(3, kPath, report, kFake));
  EXPECT_EQ(GetLastDeviceError().text, kPath + ": empty input report");
}

// A pseudo-terminal knows no hidraw request: the report arrives through write().
TEST(HidrawNodeTest, OutputReportReachesANodeWithoutTheRequest) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slave = ptsname(master);
  platform::HidClassWriterPtr writer(platform::OpenHidClassWriter(slave));
  ASSERT_NE(writer, nullptr);
  // Raw bytes: the line discipline would otherwise rewrite them.
  const std::vector<uint8_t> report = {0, 'K', 'T', '9', '0', '0'};
  ASSERT_TRUE(platform::SetOutputReport(writer.get(), report));
  std::vector<uint8_t> got(report.size());
  ASSERT_EQ(read(master, got.data(), got.size()), static_cast<ssize_t>(got.size()));
  EXPECT_EQ(got, report);
  writer.reset();
  close(master);
}

TEST(HidrawNodeTest, NodeThatCannotBeOpenedNamesItsPath) {
  const std::string missing = "/dev/hidraw-kt900-missing";
  EXPECT_EQ(platform::OpenHidClassReader(missing), nullptr);
  EXPECT_EQ(GetLastDeviceError().code, DeviceError::kNoDevice);
  EXPECT_EQ(GetLastDeviceError().text, missing + ": " + strerror(ENOENT));
}

TEST(OsErrorTest, SystemErrorsGetTheirNamedReason) {
  const std::pair<int, DeviceError> cases[] = {
      {EACCES, DeviceError::kAccessDenied}, {EPERM, DeviceError::kAccessDenied}, {ENODEV, DeviceError::kNoDevice},
      {ENOENT, DeviceError::kNoDevice},     {EPIPE, DeviceError::kStalled},      {ETIMEDOUT, DeviceError::kTimedOut},
      {EIO, DeviceError::kOther},
  };
  for (const auto& [number, code] : cases) {
    platform::SetErrnoDeviceError("/dev/x", number);
    EXPECT_EQ(GetLastDeviceError().code, code) << number;
    EXPECT_EQ(GetLastDeviceError().text, std::string("/dev/x: ") + strerror(number));
  }
}

// The HID seam (hidapi) keeps the same reasons.
TEST(HidSeamTest, NodeThatCannotBeOpenedNamesItsPath) {
  ASSERT_EQ(platform::hid::Init(), 0);
  const std::string missing = "/dev/hidraw-kt900-missing";
  EXPECT_EQ(platform::hid::OpenPath(missing), nullptr);
  EXPECT_EQ(GetLastDeviceError().code, DeviceError::kNoDevice);
  EXPECT_EQ(GetLastDeviceError().text, missing + ": " + strerror(ENOENT));
  platform::hid::Exit();
}

}  // namespace
