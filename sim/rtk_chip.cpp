/*
 * Simulates the vendor SDK of the video chip from a scenario's [rtk] section. Each SDK call takes
 * the mutex, checks through CheckOpen that Initialize and OpenPort have run, and uses up a count
 * of its own Fault before it changes state or answers. A burn reads an image file and plays the
 * scenario's progress percentages while advancing the virtual clock. It then stores the image as
 * rescue or main flash, chosen by its version tag. MCU commands and queries pass through to the
 * Kt900's MCU once the selectors match, and ReadItem exposes the stored state by name.
 */
#include "sim/rtk_chip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "sim/clock.h"
#include "sim/image_tag.h"
#include "sim/kt900.h"
#include "sim/mcu.h"

namespace sim {

namespace {

// The device's own copy of its protocol constants, kept apart from the
// library's on purpose: a wrong value in the library then meets a device that
// does not answer to it, and a test fails. Do not share them with library/.
constexpr uint8_t kSelectorA = 3;
constexpr uint8_t kSelectorB = 0x35;

// The chip's flash holds at most this much; a larger file is no image for it.
constexpr uint64_t kFlashBytes = 16 * 1024 * 1024;

// The image file whole, when it is a regular file that fits the flash. Opened
// without blocking, so that a FIFO or a device never holds the caller.
std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::optional<std::vector<uint8_t>> image;
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= kFlashBytes) {
    std::vector<uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    // read may return fewer bytes than asked, so it loops. A zero or negative return stops it, and
    // the short count then leaves image empty, so a truncated read is reported like a missing
    // file.
    while (done < bytes.size()) {
      const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    // An empty regular file passes here: zero bytes read equals a size of zero, so it yields an
    // engaged empty image rather than nullopt.
    if (done == bytes.size()) image = std::move(bytes);
  }
  close(fd);
  return image;
}

// "0, 12.5, 99.9" -> {0, 12.5, 99.9}
std::vector<float> PercentList(const std::string& text) {
  std::vector<float> out;
  const char* p = text.c_str();
  while (*p != '\0') {
    char* end = nullptr;
    const float v = std::strtof(p, &end);
    // Any character strtof cannot start a number at is stepped over one at a time, so any
    // non-numeric text acts as a separator: "10;x 20" gives {10, 20}.
    if (end == p) {
      ++p;  // a separator
      continue;
    }
    out.push_back(v);
    p = end;
  }
  return out;
}

// A rescue image carries a plain (possibly negative) integer as its version.
std::optional<int32_t> RescueVersionOf(const std::string& tag) {
  // Eleven characters fit a minus sign and ten digits, the longest form any int32 takes, so longer
  // text is rejected before strtoll could overflow.
  if (tag.empty() || tag.size() > 11) return std::nullopt;
  const std::size_t digitsFrom = tag[0] == '-' ? 1 : 0;
  if (digitsFrom == tag.size()) return std::nullopt;
  if (!std::all_of(tag.begin() + static_cast<std::ptrdiff_t>(digitsFrom), tag.end(),
                   [](unsigned char c) { return std::isdigit(c) != 0; }))
    return std::nullopt;
  const long long v = std::strtoll(tag.c_str(), nullptr, 10);
  // Ten digits can still exceed int32, so "9999999999" is rejected here.
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(v);
}

std::vector<uint8_t> TextBytes(std::string_view s) { return {s.begin(), s.end()}; }

}  // namespace

// Each failing call uses up one count: with remaining 2, the first two calls fail and the third
// succeeds. A zero or negative count never fails.
bool RtkChip::Fault::Hit() {
  if (always) return true;
  if (remaining <= 0) return false;
  --remaining;
  return true;
}

// The value is lowercased, so "Always" matches too. A missing key, or text that does not read as
// an integer, gives a count of 0 and so no failures. Without codeKey the fault returns kFault.
RtkChip::Fault RtkChip::FaultFrom(std::string_view key, std::string_view codeKey) const {
  Fault f;
  std::string value = scenario_.Get("rtk", key);
  std::transform(value.begin(), value.end(), value.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  f.always = value == "always";
  if (!f.always) f.remaining = ParseInt(value).value_or(0);
  if (!codeKey.empty()) f.code = static_cast<int>(scenario_.GetInt("rtk", codeKey, kFault));
  return f;
}

// Each Fault member is built by FaultFrom, which reads scenario_. This works because scenario_ is
// declared before the faults, and members are built in declaration order.
RtkChip::RtkChip(const Scenario& scenario, Kt900& device, bool attached)
    : scenario_(scenario),
      device_(device),
      attached_(attached),
      customerVersion_(scenario.Get("rtk", "customer_version", "1.0.0.1")),
      rescueVersion_(static_cast<int32_t>(scenario.GetInt("rtk", "rescue_version", 1))),
      edidIndex_(static_cast<uint8_t>(scenario.GetInt("rtk", "edid_index", 0))),
      initializeFault_(FaultFrom("initialize_fails", "initialize_error")),
      openFault_(FaultFrom("open_fails", "open_error")),
      setDeviceFault_(FaultFrom("set_device_fails")),
      customerVersionFault_(FaultFrom("customer_version_fails")),
      rescueVersionFault_(FaultFrom("rescue_version_fails")),
      burnFault_(FaultFrom("burn_fails", "burn_error")),
      sendFault_(FaultFrom("send_fails")),
      queryFault_(FaultFrom("query_fails")),
      edidFault_(FaultFrom("edid_fails", "edid_error")) {}

RtkChip::~RtkChip() = default;

int RtkChip::CheckOpen() const { return initialized_ && portOpen_ ? 0 : kNotOpen; }

int RtkChip::Initialize() {
  std::lock_guard lock(mutex_);
  if (initializeFault_.Hit()) return initializeFault_.code;
  initialized_ = true;
  return 0;
}

int RtkChip::Uninitialize() {
  std::lock_guard lock(mutex_);
  // Clearing portOpen_ as well means that after a later Initialize, OpenPort must run again before
  // any call that goes through CheckOpen.
  initialized_ = false;
  portOpen_ = false;
  return 0;
}

int RtkChip::SetPort(int /*kind*/, std::string_view /*portName*/) {
  std::lock_guard lock(mutex_);
  return initialized_ ? 0 : kNotOpen;
}

int RtkChip::SetDevice(int vendorId, int productId) {
  std::lock_guard lock(mutex_);
  if (!initialized_) return kNotOpen;
  if (setDeviceFault_.Hit()) return setDeviceFault_.code;
  // Only this one vendor and product pair is accepted. The fault is checked first, so it uses up a
  // count even for a wrong pair.
  return vendorId == 0x3B6D && productId == 0x0A19 ? 0 : kBadArgument;
}

int RtkChip::OpenPort() {
  std::lock_guard lock(mutex_);
  if (!initialized_) return kNotOpen;
  if (openFault_.Hit()) return openFault_.code;
  // A detached chip answers with the same code as an injected open fault (kFault unless open_error
  // is set), and only after that fault's count has been used.
  if (!attached_) return openFault_.code;
  portOpen_ = true;
  return 0;
}

int RtkChip::ClosePort() {
  std::lock_guard lock(mutex_);
  portOpen_ = false;
  return 0;
}

// The mutex is held only for the checks and for storing the image, not while the file is read or
// progress is reported, so the progress callback runs without the chip's lock held.
int RtkChip::BurnToFlash(const std::string& imagePath, void (*progress)(float)) {
  bool fails = false;
  int failCode = 0;
  {
    std::lock_guard lock(mutex_);
    if (const int r = CheckOpen(); r != 0) return r;
    // The fault is drawn before the file is read, so a burn that then returns kFileError has still
    // used up one count.
    fails = burnFault_.Hit();
    failCode = burnFault_.code;
  }
  auto image = ReadFile(imagePath);
  if (!image) return kFileError;

  auto steps = PercentList(scenario_.Get("rtk", "progress", "0,10,20,30,40,50,60,70,80,90,100"));
  if (fails) steps.resize(steps.size() / 2);  // a failed burn stops half way
  const auto burnMs = static_cast<uint32_t>(scenario_.GetInt("rtk", "burn_ms", 30000));
  // burn_ms is split over the steps by integer division. With the default 11 steps, each advances
  // 2727 ms, 29997 ms in all. A failing burn keeps 5 steps (0 to 40) at 6000 ms each. An empty
  // list advances no time, because the loop never runs.
  const uint32_t stepMs = steps.empty() ? burnMs : burnMs / static_cast<uint32_t>(steps.size());
  auto report = [&] {
    for (const float percent : steps) {
      clock::Advance(stepMs);
      if (progress != nullptr) progress(percent);
    }
  };
  // The vendor's SDK reports from a thread of its own.
  if (scenario_.Get("rtk", "progress_thread", "worker") == "caller") {
    report();
  } else {
    // join waits for every step, so report's references to steps, stepMs and progress stay valid,
    // and the caller sees the burn as blocking.
    std::thread worker(report);
    worker.join();
  }
  if (fails) return failCode;

  std::lock_guard lock(mutex_);
  const auto tag = FindVersionTag(*image);
  // An image whose tag is a plain integer, such as "7", replaces rescue flash and sets the rescue
  // version. Any other image replaces main flash, and an untagged one keeps the customer version
  // it had.
  if (const auto rescue = tag ? RescueVersionOf(*tag) : std::nullopt) {
    rescueFlash_ = std::move(*image);
    rescueVersion_ = *rescue;
  } else {
    mainFlash_ = std::move(*image);
    if (tag) customerVersion_ = *tag;
  }
  return 0;
}

int RtkChip::GetCustomerVersion(std::span<char, kCustomerVersionBytes> out) {
  std::lock_guard lock(mutex_);
  if (const int r = CheckOpen(); r != 0) return r;
  if (customerVersionFault_.Hit()) return customerVersionFault_.code;
  // A text of 128 bytes or more fills the buffer without a terminator.
  const std::size_t n = std::min(customerVersion_.size(), out.size());
  std::memcpy(out.data(), customerVersion_.data(), n);
  if (n < out.size()) out[n] = '\0';
  return 0;
}

int RtkChip::GetRescueVersion(int& out) {
  std::lock_guard lock(mutex_);
  if (const int r = CheckOpen(); r != 0) return r;
  if (rescueVersionFault_.Hit()) return rescueVersionFault_.code;
  out = rescueVersion_;
  return 0;
}

int RtkChip::SendExternalMcuCommand(uint8_t selectorA, uint8_t selectorB, std::span<const uint8_t> command) {
  {
    std::lock_guard lock(mutex_);
    if (const int r = CheckOpen(); r != 0) return r;
    // Selectors are checked before the fault, so a call with wrong selectors never uses up a send
    // fault count. The MCU is called after the lock is released, and its result is returned
    // unchanged.
    if (selectorA != kSelectorA || selectorB != kSelectorB) return kBadArgument;
    if (sendFault_.Hit()) return sendFault_.code;
  }
  return device_.mcu().OnExternalCommand(command);
}

int RtkChip::QueryExternalMcu(uint8_t selectorA, uint8_t selectorB, std::span<const uint8_t> request,
                              std::span<uint8_t> reply) {
  {
    std::lock_guard lock(mutex_);
    if (const int r = CheckOpen(); r != 0) return r;
    if (selectorA != kSelectorA || selectorB != kSelectorB) return kBadArgument;
    if (queryFault_.Hit()) return queryFault_.code;
  }
  return device_.mcu().OnExternalQuery(request, reply);
}

int RtkChip::SetEdidDefaultTable(uint8_t tableIndex) {
  std::lock_guard lock(mutex_);
  if (const int r = CheckOpen(); r != 0) return r;
  if (edidFault_.Hit()) return edidFault_.code;
  edidIndex_ = tableIndex;
  return 0;
}

// Not gated on CheckOpen, so state stays readable after Uninitialize. Each result is a copy made
// under the lock. Versions come back as text without a terminator (rescue version -3 reads "-3"),
// and an unknown name gives nullopt.
std::optional<std::vector<uint8_t>> RtkChip::ReadItem(std::string_view name) {
  std::lock_guard lock(mutex_);
  if (name == "rtk.main.flash") return mainFlash_;
  if (name == "rtk.rescue.flash") return rescueFlash_;
  if (name == "rtk.edid_index") return std::vector<uint8_t>{edidIndex_};
  if (name == "rtk.customer_version") return TextBytes(customerVersion_);
  if (name == "rtk.rescue_version") return TextBytes(std::to_string(rescueVersion_));
  return std::nullopt;
}

}  // namespace sim
