/*
 * Lists video capture sources from sysfs. EnumerateCaptureSourcesIn scans class/video4linux below
 * a given root and orders the nodes by number. It keeps only nodes whose index is 0 and pairs each
 * with a link from ComposeLink and a name. EnumerateCaptureSources runs the scan on "/sys".
 */
#include "platform/linux/capture_linux.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/utf.h"

namespace fs = std::filesystem;

namespace platform {

namespace linux_backend {

namespace {

// A sysfs attribute's first line, without trailing blanks; nullopt when unreadable.
std::optional<std::string> ReadAttribute(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.pop_back();
  return line;
}

std::optional<unsigned> ReadHex(const fs::path& file) {
  const auto text = ReadAttribute(file);
  if (!text || text->empty()) return std::nullopt;
  try {
    std::size_t used = 0;
    const unsigned long value = std::stoul(*text, &used, 16);
    // The whole text must be hex and fit 16 bits: "046d" gives 0x46d, while "12g" stops after two
    // characters and is rejected.
    if (used != text->size() || value > 0xFFFF) return std::nullopt;
    return static_cast<unsigned>(value);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// "video12" -> 12; nullopt for other names.
std::optional<unsigned> NodeNumber(const std::string& name) {
  constexpr std::string_view kPrefix = "video";
  // The six-digit cap keeps `n` from overflowing, and a bare "video" is rejected.
  if (!name.starts_with(kPrefix) || name.size() == kPrefix.size() || name.size() > kPrefix.size() + 6)
    return std::nullopt;
  unsigned n = 0;
  for (const char c : name.substr(kPrefix.size())) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  return n;
}

std::string Hex(unsigned value, int digits) {
  char text[8];
  // Zero-pads to `digits`: Hex(0x46d, 4) gives "046d".
  std::snprintf(text, sizeof text, "%0*x", digits, value);
  return text;
}

// The link of one node: the USB device above it, if any, and the node itself.
std::string ComposeLink(const fs::path& node, const fs::path& root) {
  const std::string devNode = "/dev/" + node.filename().string();
  std::error_code ec;
  // Without a resolvable device link the node is reported as virtual.
  const fs::path parent = fs::canonical(node / "device", ec);
  if (ec) return "video4linux#virtual#" + devNode;
  // The walk climbs from the node's device toward the root. The first ancestor with both IDs is
  // the USB device, and the interface number comes from the node's own device, 0 when absent. The
  // result looks like "usb#vid_046d&pid_0825&mi_00#1-2#/dev/video0".
  for (fs::path dir = parent; dir.has_relative_path() && dir != root; dir = dir.parent_path()) {
    const auto vid = ReadHex(dir / "idVendor");
    const auto pid = ReadHex(dir / "idProduct");
    if (!vid || !pid) continue;
    const auto interface = ReadHex(parent / "bInterfaceNumber");
    return "usb#vid_" + Hex(*vid, 4) + "&pid_" + Hex(*pid, 4) + "&mi_" + Hex(interface.value_or(0), 2) + "#" +
           dir.filename().string() + "#" + devNode;
  }
  return "video4linux#" + parent.filename().string() + "#" + devNode;
}

}  // namespace

HRESULT EnumerateCaptureSourcesIn(const std::string& sysfsRoot, std::vector<CaptureSource>& sources) {
  sources.clear();
  std::error_code ec;
  // The resolved root stops the upward walk; a resolution error is ignored.
  const fs::path root = fs::weakly_canonical(sysfsRoot, ec);
  const fs::path classDir = fs::path(sysfsRoot) / "class" / "video4linux";
  std::vector<std::pair<unsigned, fs::path>> nodes;
  // A missing or unreadable class folder ends the loop and leaves the list empty.
  for (fs::directory_iterator it(classDir, ec), end; !ec && it != end; it.increment(ec)) {
    const auto number = NodeNumber(it->path().filename().string());
    if (number) nodes.emplace_back(*number, it->path());
  }
  // Sorting by number puts video2 before video10, which name order would not.
  std::sort(nodes.begin(), nodes.end());
  for (const auto& [number, node] : nodes) {
    // A device's first node captures; later ones (metadata) are no sources.
    if (const auto index = ReadAttribute(node / "index"); index && *index != "0") continue;
    const std::string name = ReadAttribute(node / "name").value_or("");
    sources.push_back({platform::FromUtf8(ComposeLink(node, root)),
                       platform::FromUtf8(name.empty() ? node.filename().string() : name)});
  }
  return S_OK;
}

}  // namespace linux_backend

HRESULT EnumerateCaptureSources(std::vector<CaptureSource>& sources) {
  return linux_backend::EnumerateCaptureSourcesIn("/sys", sources);
}

}  // namespace platform
