// Capture sources on small fake sysfs trees.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/linux/capture_linux.h"
#include "support/scratch_folder.h"
#include "text.h"

namespace fs = std::filesystem;

namespace {

// Builds a small sysfs-shaped tree in a scratch folder; Enumerate hands its root to
// EnumerateCaptureSourcesIn, so each test sets up devices and nodes first and enumerates last.
class FakeSysfs {
 public:
  const std::string& root() const { return scratch_.path(); }

  // A USB device at `port` ("1-2") with one interface; returns the interface folder.
  fs::path UsbInterface(const std::string& port, const std::string& vid, const std::string& pid, int interface) {
    const fs::path device = fs::path(root()) / "devices/pci0000:00/0000:00:14.0/usb1" / port;
    fs::create_directories(device);
    Write(device / "idVendor", vid + "\n");
    Write(device / "idProduct", pid + "\n");
    // The interface folder is named from the port, e.g. port "1-2" and interface 0 give "1-2:1.0".
    // Its bInterfaceNumber is written as "0" plus the number, so interface 2 reads "02"; this is
    // the "mi_02" the links expect.
    const fs::path intf = device / (port + ":1." + std::to_string(interface));
    fs::create_directories(intf);
    Write(intf / "bInterfaceNumber", "0" + std::to_string(interface) + "\n");
    return intf;
  }

  fs::path PlatformDevice(const std::string& name) {
    const fs::path device = fs::path(root()) / "devices/platform" / name;
    fs::create_directories(device);
    return device;
  }

  // /class/video4linux/<node> with its attributes and its device link.
  void Node(const std::string& node, const std::optional<fs::path>& device, const std::optional<std::string>& name,
            const std::optional<std::string>& index) {
    const fs::path dir = fs::path(root()) / "class/video4linux" / node;
    fs::create_directories(dir);
    if (name) Write(dir / "name", *name + "\n");
    if (index) Write(dir / "index", *index + "\n");
    // The device link points from the node folder to a device or interface folder. A node created
    // without one has no device at all, as video4 shows.
    if (device) fs::create_directory_symlink(*device, dir / "device");
  }

  std::vector<platform::CaptureSource> Enumerate() const {
    // The vector starts with a stale entry, so the expected counts show that enumeration replaces
    // the list rather than appending to it.
    std::vector<platform::CaptureSource> sources = {{u"stale", u"stale"}};
    EXPECT_EQ(platform::linux_backend::EnumerateCaptureSourcesIn(root(), sources), S_OK);
    return sources;
  }

 private:
  static void Write(const fs::path& file, const std::string& content) { std::ofstream(file) << content; }
  test_support::ScratchFolder scratch_;
};

std::string Link(const platform::CaptureSource& s) { return text::ToUtf8(s.symbolicLink); }
std::string Name(const platform::CaptureSource& s) { return text::ToUtf8(s.friendlyName); }

TEST(CaptureSysfs, NoVideo4LinuxFolderMeansNoSources) {
  FakeSysfs sys;
  // Without any class/video4linux folder, enumeration still returns S_OK and an empty list.
  EXPECT_TRUE(sys.Enumerate().empty());
}

TEST(CaptureSysfs, OneSourcePerDeviceWithUsbIdsInTheLink) {
  FakeSysfs sys;
  // The vendor id is given in upper case here, yet the link expects "3b6d": ids are lower-cased in
  // the link.
  const auto kt900 = sys.UsbInterface("1-2", "3B6D", "0a19", 0);
  sys.Node("video0", kt900, "KT900: KT900 Video", "0");
  // Both nodes lead to the same interface, so only the first node, video0, is listed.
  sys.Node("video1", kt900, "KT900: KT900 Video", "1");  // its metadata node
  const auto sources = sys.Enumerate();
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(Link(sources[0]), "usb#vid_3b6d&pid_0a19&mi_00#1-2#/dev/video0");
  EXPECT_EQ(Name(sources[0]), "KT900: KT900 Video");
}

TEST(CaptureSysfs, NodesInNumberOrderAndNonUsbDevicesListedWithoutIds) {
  FakeSysfs sys;
  const auto webcam = sys.UsbInterface("3-1.4", "046d", "085c", 2);
  const auto kt900 = sys.UsbInterface("1-2", "3b6d", "0a19", 0);
  // video10 must come last: nodes are ordered by number, whereas text order would put "video10"
  // before "video2".
  sys.Node("video10", kt900, "KT900", "0");
  sys.Node("video2", webcam, "C922 Pro Stream Webcam", std::nullopt);  // no index attribute: listed
  sys.Node("video3", sys.PlatformDevice("vivid.0"), "vivid-000-vid-cap", "0");
  // With no device link the link reads "virtual", and with no name the node's own name "video4"
  // becomes the friendly name.
  sys.Node("video4", std::nullopt, std::nullopt, "0");  // neither device link nor name
  // Not a videoN node, so it is never listed even though it has a device, a name and an index.
  sys.Node("v4l-subdev0", kt900, "not a video node", "0");
  const auto sources = sys.Enumerate();
  ASSERT_EQ(sources.size(), 4u);
  EXPECT_EQ(Link(sources[0]), "usb#vid_046d&pid_085c&mi_02#3-1.4#/dev/video2");
  EXPECT_EQ(Name(sources[0]), "C922 Pro Stream Webcam");
  EXPECT_EQ(Link(sources[1]), "video4linux#vivid.0#/dev/video3");
  EXPECT_EQ(Link(sources[2]), "video4linux#virtual#/dev/video4");
  EXPECT_EQ(Name(sources[2]), "video4");
  EXPECT_EQ(Link(sources[3]), "usb#vid_3b6d&pid_0a19&mi_00#1-2#/dev/video10");
}

}  // namespace
