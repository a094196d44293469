#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/linux/debug_channel_linux.h"
#include "support/scratch_folder.h"

namespace {

// A log socket of our own, in a scratch folder.
class FakeLogSocket {
 public:
  FakeLogSocket() : path_(folder_.path() + "/log") {
    fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  ~FakeLogSocket() { close(fd_); }
  FakeLogSocket(const FakeLogSocket&) = delete;
  FakeLogSocket& operator=(const FakeLogSocket&) = delete;

  const std::string& path() const { return path_; }
  std::string Receive() const {
    char buffer[512] = {};
    const ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    return n < 0 ? std::string("<nothing>") : std::string(buffer, static_cast<std::size_t>(n));
  }

 private:
  test_support::ScratchFolder folder_;  // first: the socket lives in it
  std::string path_;
  int fd_ = -1;
};

TEST(DebugChannel, TextReachesTheLogUnchangedUnderTheLibrarysTag) {
  using namespace platform::linux_backend;
  FakeLogSocket log;
  for (const char* text : {"qvx startBurningRun ready", "DoRtkUpdate +", "nRet = -3", ""}) {
    ASSERT_TRUE(SendToSystemLog(log.path(), SystemLogDatagram(text, 4242))) << text;
    EXPECT_EQ(log.Receive(), std::string("<15>qvxfwupdater[4242]: ") + text);
  }
}

TEST(DebugChannel, WithoutALogSocketNothingIsSent) {
  FakeLogSocket log;
  EXPECT_FALSE(platform::linux_backend::SendToSystemLog(log.path() + ".absent", "<15>qvxfwupdater[1]: x"));
  EXPECT_EQ(log.Receive(), "<nothing>");
}

TEST(DebugChannel, FullLogSocketDropsTheTextAtOnce) {
  using namespace platform::linux_backend;
  FakeLogSocket log;  // never read until the end
  const std::string datagram = SystemLogDatagram(std::string(200, 'x').c_str(), 1);
  // A blocking send would hang here once the socket's queue is full.
  int sent = 0;
  while (SendToSystemLog(log.path(), datagram)) ASSERT_LT(++sent, 1000000);
  EXPECT_GT(sent, 0);
  EXPECT_FALSE(SendToSystemLog(log.path(), datagram));
  // What was queued is intact, and the log takes texts again once read.
  EXPECT_EQ(log.Receive(), datagram);
  EXPECT_TRUE(SendToSystemLog(log.path(), datagram));
}

}  // namespace
