// Single reports on a hidraw node: the output-report request (HIDIOCSOUTPUT)
// and GET_REPORT(Input) (HIDIOCGINPUT), the write() fallback of older
// kernels, requests cut short by a signal, and the reason each failure leaves
// behind.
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
  // ioctlErrno sets errno and makes every ioctl fail after the interruptions are used up;
  // writeErrno does the same for write().
  int ioctlErrno = 0;  // 0: the ioctl succeeds with the whole report
  int writeErrno = 0;  // 0: write() takes the whole report
  // The first ioctls / writes that a signal cuts short (EINTR).
  int interruptedIoctls = 0;
  int interruptedWrites = 0;
  // Both fakes return the requested length minus this, so 1 makes a 65-byte output report come
  // back as 64.
  std::size_t takesLess = 0;  // an output report is taken this many bytes short
  std::vector<uint8_t> inputReport;
  // Every ioctl request code is recorded, including those a signal cuts short, so retries can be
  // counted.
  std::vector<unsigned long> requests;
  std::vector<uint8_t> ioctlData;
  std::vector<uint8_t> written;
  int writes = 0;
};
// A global because NodeCalls takes plain function pointers; SetUp and each table case reset it to
// a fresh FakeNode.
FakeNode gNode;

// Consumes one pending interruption and fails with EINTR. For example, a counter of 2 fails the
// first two calls and lets the third through, giving three recorded requests.
bool Interrupted(int& calls) {
  if (calls == 0) return false;
  --calls;
  errno = EINTR;
  return true;
}

int FakeIoctl(int, unsigned long request, void* argument) {
  gNode.requests.push_back(request);
  if (Interrupted(gNode.interruptedIoctls)) return -1;
  if (gNode.ioctlErrno != 0) {
    errno = gNode.ioctlErrno;
    return -1;
  }
  auto* bytes = static_cast<uint8_t*>(argument);
  // _IOC_SIZE reads the byte count encoded in the request, so HIDIOCSOUTPUT(65) gives 65.
  const std::size_t length = _IOC_SIZE(request);
  // GET_REPORT(Input) copies inputReport and returns its size; an empty inputReport returns 0.
  if (request == HIDIOCGINPUT(length)) {
    std::copy(gNode.inputReport.begin(), gNode.inputReport.end(), bytes);
    return static_cast<int>(gNode.inputReport.size());
  }
  // Any other request is taken as the output report: its bytes are kept for comparison.
  gNode.ioctlData.assign(bytes, bytes + length);
  return static_cast<int>(length - gNode.takesLess);
}

ssize_t FakeWrite(int, const void* data, std::size_t length) {
  ++gNode.writes;
  if (Interrupted(gNode.interruptedWrites)) return -1;
  if (gNode.writeErrno != 0) {
    errno = gNode.writeErrno;
    return -1;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  gNode.written.assign(bytes, bytes + length);
  return static_cast<ssize_t>(length - gNode.takesLess);
}

constexpr platform::hidraw::NodeCalls kFake{FakeIoctl, FakeWrite};
const std::string kPath = "/dev/hidraw7";

// Builds 65 bytes with report ID 0 first and each later byte i * 3, so the payload is not all
// zeros and a misplaced byte shows.
std::vector<uint8_t> Report() {
  std::vector<uint8_t> report(65);
  for (std::size_t i = 0; i < report.size(); ++i) report[i] = static_cast<uint8_t>(i * 3);
  report[0] = 0;
  return report;
}

class HidrawReportsTest : public testing::Test {
 protected:
  // Clearing the last device error keeps an error left by an earlier test from satisfying the
  // kNone checks.
  void SetUp() override {
    gNode = FakeNode{};
    platform::ClearLastDeviceError();
  }
};

// The kernel's output-report request; a kernel without it (ENOTTY) gets the
// report through write(). A request that a signal cuts short is asked again.
TEST_F(HidrawReportsTest, OutputReportGoesOutWithTheOutputReportRequest) {
  struct Case {
    const char* name;
    int ioctlErrno;
    int interruptedIoctls;
    int interruptedWrites;
    std::size_t requests;
    int writes;
  };
  // In the last row the request fails once with ENOTTY, and write() is cut short once before it
  // succeeds, giving one request and two writes.
  const Case cases[] = {
      {"the request", 0, 0, 0, 1, 0},
      {"the request, interrupted twice", 0, 2, 0, 3, 0},
      {"write() on an older kernel", ENOTTY, 0, 0, 1, 1},
      {"write() on an older kernel, interrupted once", ENOTTY, 0, 1, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gNode = FakeNode{};
    gNode.ioctlErrno = c.ioctlErrno;
    gNode.interruptedIoctls = c.interruptedIoctls;
    gNode.interruptedWrites = c.interruptedWrites;
    const auto report = Report();
    ASSERT_TRUE(platform::hidraw::SendOutputReport(3, kPath, report, kFake));
    EXPECT_EQ(gNode.requests, std::vector<unsigned long>(c.requests, HIDIOCSOUTPUT(65)));
    EXPECT_EQ(gNode.writes, c.writes);
    // The report is compared on whichever path carried it: ioctlData when no write happened,
    // written otherwise.
    EXPECT_EQ(c.writes == 0 ? gNode.ioctlData : gNode.written, report);
    EXPECT_EQ(GetLastDeviceError().code, DeviceError::kNone);
  }
}

// Every failure ends the transfer false with the path and the reason: the
// system's words, or a report the node took short.
TEST_F(HidrawReportsTest, FailuresKeepTheirReason) {
  struct Case {
    int ioctlErrno;
    int writeErrno;
    std::size_t takesLess;
    DeviceError code;
    bool writeTried;
  };
  // ENOTTY with ENODEV takes the reason from write(). A takesLess of 1 lets the ioctl take 64 of
  // 65 bytes, and no write follows. ENOTTY with 64 leaves write() taking only 1 byte.
  const Case cases[] = {
      {EPIPE, 0, 0, DeviceError::kStalled, false},       {ENODEV, 0, 0, DeviceError::kNoDevice, false},
      {ETIMEDOUT, 0, 0, DeviceError::kTimedOut, false},  {EIO, 0, 0, DeviceError::kOther, false},
      {ENOTTY, ENODEV, 0, DeviceError::kNoDevice, true}, {0, 0, 1, DeviceError::kOther, false},
      {ENOTTY, 0, 64, DeviceError::kOther, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ioctlErrno << " / " << c.writeErrno << " / " << c.takesLess);
    gNode = FakeNode{};
    gNode.ioctlErrno = c.ioctlErrno;
    gNode.writeErrno = c.writeErrno;
    gNode.takesLess = c.takesLess;
    EXPECT_FALSE(platform::hidraw::SendOutputReport(3, kPath, Report(), kFake));
    EXPECT_EQ(GetLastDeviceError().code, c.code);
    // The reason text uses the write's errno when write() failed, otherwise the ioctl's.
    const int shown = c.writeErrno != 0 ? c.writeErrno : c.ioctlErrno;
    EXPECT_EQ(GetLastDeviceError().text,
              kPath + ": " + (c.takesLess != 0 ? "output report cut short" : strerror(shown)));
    EXPECT_EQ(gNode.writes, c.writeTried ? 1 : 0);
  }
}

TEST_F(HidrawReportsTest, InputReportIsFetchedWithGetReport) {
  for (const int interrupted : {0, 1}) {
    SCOPED_TRACE(interrupted);
    gNode = FakeNode{};
    gNode.interruptedIoctls = interrupted;
    gNode.inputReport = Report();
    gNode.inputReport[1] = 0xA5;
    // The buffer starts zeroed, so a match with inputReport shows the bytes came from the fake.
    std::vector<uint8_t> report(65, 0);
    ASSERT_TRUE(platform::hidraw::FetchInputReport(3, kPath, report, kFake));
    // One request, plus one more for each interruption.
    EXPECT_EQ(gNode.requests, std::vector<unsigned long>(1 + interrupted, HIDIOCGINPUT(65)));
    EXPECT_EQ(report, gNode.inputReport);
    EXPECT_EQ(GetLastDeviceError().code, DeviceError::kNone);
  }
}

TEST_F(HidrawReportsTest, InputReportFailuresKeepTheirReason) {
  std::vector<uint8_t> report(65, 0);
  gNode.ioctlErrno = ETIMEDOUT;
  EXPECT_FALSE(platform::hidraw::FetchInputReport(3, kPath, report, kFake));
  EXPECT_EQ(GetLastDeviceError().code, DeviceError::kTimedOut);
  EXPECT_EQ(GetLastDeviceError().text, kPath + ": " + strerror(ETIMEDOUT));

  // A fresh node has an empty inputReport, so the fake's GET_REPORT returns 0 bytes.
  gNode = FakeNode{};  // the device answers with nothing
  EXPECT_FALSE(platform::hidraw::FetchInputReport(3, kPath, report, kFake));
  EXPECT_EQ(GetLastDeviceError().text, kPath + ": empty input report");
}

// A pseudo-terminal knows no hidraw request: the report arrives through write().
TEST(HidrawNodeTest, OutputReportReachesANodeWithoutTheRequest) {
  // The slave end can only be opened after grantpt and unlockpt; ptsname gives its path.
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
  // Bytes written to the slave end are read back from the master end.
  ASSERT_EQ(read(master, got.data(), got.size()), static_cast<ssize_t>(got.size()));
  EXPECT_EQ(got, report);
  // The writer, and with it the slave end, is closed while the master end is still open.
  writer.reset();
  close(master);
}

TEST(HidrawNodeTest, NodeThatCannotBeOpenedNamesItsPath) {
  // The path does not exist, so opening fails with ENOENT, which maps to kNoDevice.
  const std::string missing = "/dev/hidraw-kt900-missing";
  EXPECT_EQ(platform::OpenHidClassReader(missing), nullptr);
  EXPECT_EQ(GetLastDeviceError().code, DeviceError::kNoDevice);
  EXPECT_EQ(GetLastDeviceError().text, missing + ": " + strerror(ENOENT));
}

TEST(OsErrorTest, SystemErrorsGetTheirNamedReason) {
  // EACCES and EPERM both map to kAccessDenied, and ENODEV and ENOENT both map to kNoDevice; an
  // unlisted errno such as EIO maps to kOther.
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
  // Init must succeed before OpenPath, and Exit ends the test.
  ASSERT_EQ(platform::hid::Init(), 0);
  const std::string missing = "/dev/hidraw-kt900-missing";
  EXPECT_EQ(platform::hid::OpenPath(missing), nullptr);
  EXPECT_EQ(GetLastDeviceError().code, DeviceError::kNoDevice);
  EXPECT_EQ(GetLastDeviceError().text, missing + ": " + strerror(ENOENT));
  platform::hid::Exit();
}

}  // namespace
