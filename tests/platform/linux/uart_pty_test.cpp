// The serial transport over a pseudo-terminal pair, with the simulated ISP
// loader answering on the master side.
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "isp/isp_ld_cmd.h"
#include "isp/uart_io.h"
#include "sim/kt900.h"
#include "sim/mcu.h"
#include "sim/mcu_isp_loader.h"
#include "text.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A pseudo-terminal whose slave is the "serial port" and whose master side
// a thread serves, by default with the ISP loader engine.
class PtyLine {
 public:
  PtyLine() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slaveName_ = ptsname(master_);
    stop_ = eventfd(0, EFD_CLOEXEC);
  }
  ~PtyLine() {
    if (server_.joinable()) {
      const uint64_t one = 1;
      [[maybe_unused]] const auto n = write(stop_, &one, sizeof one);
      server_.join();
    }
    if (stop_ >= 0) close(stop_);
    if (master_ >= 0) close(master_);
  }
  bool ok() const { return !slaveName_.empty() && stop_ >= 0; }
  std::u16string portName() const { return text::FromUtf8(slaveName_); }
  const std::string& slaveName() const { return slaveName_; }
  int master() const { return master_; }

  // Each complete 64-byte packet from the host goes to the loader; its reply goes back.
  void ServeLoader(sim::IspLoader& loader) {
    server_ = std::thread([this, &loader] {
      Bytes packet;
      uint8_t chunk[64];
      for (;;) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {stop_, POLLIN, 0}};
        if (poll(fds, 2, -1) <= 0 || (fds[1].revents & POLLIN) != 0) return;
        const ssize_t n = read(master_, chunk, sizeof chunk);
        if (n <= 0) continue;
        packet.insert(packet.end(), chunk, chunk + n);
        while (packet.size() >= sim::IspLoader::kPacketSize) {
          const auto reply = loader.HandlePacket(std::span<const uint8_t>(packet.data(), sim::IspLoader::kPacketSize));
          packet.erase(packet.begin(), packet.begin() + sim::IspLoader::kPacketSize);
          if (reply) WriteAll(reply->data(), reply->size());
        }
      }
    });
  }

  void WriteAll(const uint8_t* data, std::size_t size) {
    while (size > 0) {
      const ssize_t n = write(master_, data, size);
      if (n <= 0) return;
      data += n;
      size -= static_cast<std::size_t>(n);
    }
  }

 private:
  int master_ = -1;
  int stop_ = -1;
  std::string slaveName_;
  std::thread server_;
};

class UartPtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Reset(sim::Scenario::Parse("[mcu]\nswitch_shows = fa19\n"));
    ASSERT_TRUE(line_.ok());
  }
  PtyLine line_;
};

TEST_F(UartPtyTest, LoaderProtocolRunsOverTheLine) {
  sim::IspLoader loader(sim::Device().mcu());
  line_.ServeLoader(loader);
  ISPLdCMD cmd;
  cmd.SetInterface(2, line_.portName());
  ASSERT_TRUE(cmd.Open_Port());
  ASSERT_TRUE(cmd.CMD_Connect(2000));
  cmd.Reopen_Port(false);  // the serial port is always reopened
  ASSERT_TRUE(cmd.Check_USB_Link());
  ASSERT_TRUE(cmd.SyncPacketNumber());
  EXPECT_EQ(cmd.GetFwVersion(), 0x38);
  EXPECT_EQ(cmd.GetDeviceId(), 0x00235100u);

  Bytes image(130);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7);
  for (uint32_t sent = 0; sent < image.size();) {
    int32_t n = 0;
    ASSERT_TRUE(cmd.UpdateAPROM(0, 130, sent, image.data() + sent, &n));
    sent += static_cast<uint32_t>(n);
  }
  std::lock_guard lock(sim::Device().mcu().mutex());
  const auto& aprom = sim::Device().mcu().aprom();
  EXPECT_EQ(Bytes(aprom.begin(), aprom.begin() + 130), image);
}

TEST_F(UartPtyTest, ReadCollectsPartialDeliveriesAndReportsShortReadsAsFailed) {
  CUartIO uart;
  ASSERT_EQ(uart.OpenPort(line_.portName()), 1);
  // A second handle on the line, only to see what is waiting.
  const int watcher = open(line_.slaveName().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(watcher, 0);

  Bytes reply(64);
  for (std::size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<uint8_t>(i);
  std::thread feeder([&] {
    line_.WriteAll(reply.data(), 20);
    line_.WriteAll(reply.data() + 20, 44);
  });
  Bytes buffer(64, 0xEE);
  uint32_t got = 0;
  const int code = uart.ReadFile(buffer.data(), 64, &got, 5000);
  feeder.join();
  EXPECT_TRUE(code == 1 || code == 3) << code;
  EXPECT_EQ(got, 64u);
  EXPECT_EQ(buffer, reply);

  // Twenty bytes of sixty-four: the time-out runs out with the bytes counted.
  line_.WriteAll(reply.data(), 20);
  int waiting = 0;
  while (waiting < 20) {
    pollfd p{watcher, POLLIN, 0};
    poll(&p, 1, 1000);
    ioctl(watcher, FIONREAD, &waiting);
  }
  EXPECT_EQ(uart.ReadFile(buffer.data(), 64, &got, 10), 0);
  EXPECT_EQ(got, 20u);
  close(watcher);
}

// The loader's reply read takes only a whole reply from the line: one cut
// short, even to its header or less, is refused and nothing is handed out.
TEST_F(UartPtyTest, AReplyCutShortIsRefusedByTheReplyRead) {
  ISPLdCMD cmd;
  cmd.SetInterface(2, line_.portName());
  ASSERT_TRUE(cmd.Open_Port());
  for (const std::size_t length : {64u, 8u, 7u, 1u}) {
    SCOPED_TRACE(length);
    ASSERT_TRUE(cmd.WriteFile(ISPLdCMD::CMD_READ_CONFIG, nullptr, 0, 5000));
    Bytes request(64);
    for (std::size_t got = 0; got < request.size();) {
      pollfd p{line_.master(), POLLIN, 0};
      ASSERT_EQ(poll(&p, 1, 5000), 1);
      const ssize_t n = read(line_.master(), request.data() + got, request.size() - got);
      ASSERT_GT(n, 0);
      got += static_cast<std::size_t>(n);
    }
    // A well-made reply: the request's byte sum, its number + 1, then data.
    uint16_t sum = 0;
    for (const uint8_t b : request) sum = static_cast<uint16_t>(sum + b);
    const uint32_t number = request[4] | request[5] << 8 | request[6] << 16 | static_cast<uint32_t>(request[7]) << 24;
    Bytes reply(64, 0x5A);
    reply[0] = static_cast<uint8_t>(sum);
    reply[1] = static_cast<uint8_t>(sum >> 8);
    for (int i = 0; i < 4; ++i) reply[4 + static_cast<std::size_t>(i)] = static_cast<uint8_t>((number + 1) >> (8 * i));
    line_.WriteAll(reply.data(), length);

    uint8_t data[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    const bool whole = length == reply.size();
    EXPECT_EQ(cmd.ReadFile(data, sizeof data, 50, true), whole);
    EXPECT_EQ(Bytes(data, data + 4), Bytes(4, whole ? 0x5A : 0xEE));
  }
}

TEST_F(UartPtyTest, PortNamesAndClosedPorts) {
  CUartIO uart;
  const uint8_t byte = 0x55;
  EXPECT_EQ(uart.WriteFile(&byte, 1), 1);  // never a failure, even closed
  uint32_t got = 7;
  EXPECT_EQ(uart.ReadFile(Bytes(4).data(), 4, &got, 10), 0);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(uart.OpenPort(u"COM3"), 0);
  EXPECT_EQ(uart.OpenPort(u"/no/such/tty"), 0);
  EXPECT_EQ(uart.OpenPort(u"null"), 0);           // /dev/null is no serial line
  EXPECT_EQ(uart.OpenPort(u"ptmx"), 1);           // a bare name is looked for under /dev/
  EXPECT_EQ(uart.OpenPort(line_.portName()), 1);  // reopening closes the old one
  uart.ClosePort();
  EXPECT_FALSE(uart.IsOpen());
}

}  // namespace
