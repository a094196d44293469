/*
 * Holds the MCU's state (mode, version, APROM, configuration words and received commands) and the
 * HID interfaces it currently shows on the device's bus. The switch command shows the interfaces
 * at once, or only after a number of host enumerations, which OnEnumerate counts down.
 * ShowInterfaces builds them from the scenario's list. The loaders then call EnterLdrom and
 * RunApplication, and each of these first removes the current interfaces. mutex_ guards the state,
 * and ShowInterfaces takes it itself, so callers release it before calling.
 */
#include "sim/mcu.h"

#include <algorithm>

#include "sim/image_tag.h"
#include "sim/kt900.h"

namespace sim {

Mcu::Mcu(const Scenario& scenario, Kt900& device, bool attached)
    : scenario_(scenario), device_(device), attached_(attached), aprom_(kApromSize, 0xFF) {
  // Up to four scenario values are copied and missing ones stay 0, so [2, 5] gives {2, 5, 0, 0}.
  // Only an empty list gives {1, 0, 0, 1}.
  const auto v = scenario.GetIntList("mcu", "version");
  for (std::size_t i = 0; i < version_.size() && i < v.size(); ++i) version_[i] = static_cast<uint8_t>(v[i]);
  if (v.empty()) version_ = {1, 0, 0, 1};
  // All four configuration words start with every bit set.
  config_ = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  appearAfterEnumerations_ = static_cast<int>(scenario.GetInt("mcu", "appear_after_probes", 0));
  // shown_at_start has effect only on an attached device.
  if (attached_ && scenario.GetBool("mcu", "shown_at_start", false)) ShowInterfaces();
}

Mcu::~Mcu() { RemoveInterfaces(); }

int Mcu::OnExternalCommand(std::span<const uint8_t> command) {
  // Only the first two bytes identify the switch; any further bytes are ignored.
  const bool isSwitch = command.size() >= 2 && command[0] == 0x19 && command[1] == 0xC0;
  bool showNow = false;
  {
    std::lock_guard lock(mutex_);
    // Every command is recorded, even on a detached MCU, which then answers 1.
    commands_.emplace_back(command.begin(), command.end());
    if (!attached_) return 1;
    if (isSwitch) {
      // With appear_after_probes 2, the interfaces stay hidden until the second enumeration after
      // the switch.
      pendingShow_ = appearAfterEnumerations_ > 0;
      showNow = !pendingShow_;
    }
  }
  // This runs after the lock is released because ShowInterfaces locks mutex_ itself.
  if (showNow) ShowInterfaces();
  return 0;
}

int Mcu::OnExternalQuery(std::span<const uint8_t> request, std::span<uint8_t> reply) {
  if (!attached_) return 1;
  if (!request.empty() && request[0] == 0x04) {
    std::lock_guard lock(mutex_);
    // The version is answered only in application mode, and a reply buffer shorter than four bytes
    // gets the leading bytes.
    if (mode_ != Mode::Application) return 1;
    std::copy_n(version_.begin(), std::min(reply.size(), version_.size()), reply.begin());
    return 0;
  }
  return 1;
}

void Mcu::OnEnumerate() {
  {
    std::lock_guard lock(mutex_);
    // The countdown runs only while a show is pending. From 2, the first enumeration leaves 1 and
    // returns; the second reaches 0 and shows. The count then stays at 0, so a later switch shows
    // at once.
    if (!pendingShow_ || --appearAfterEnumerations_ > 0) return;
    pendingShow_ = false;
  }
  ShowInterfaces();
}

void Mcu::ShowInterfaces() {
  // This keeps a repeated switch from adding a second set of interfaces.
  if (!paths_.empty()) return;  // already shown
  std::string shows = scenario_.Get("mcu", "switch_shows", "e731");
  std::transform(shows.begin(), shows.end(), shows.begin(), [](unsigned char c) { return std::tolower(c); });
  std::vector<std::string> paths;
  // Listed in the order the scenario names them.
  std::size_t pos = 0;
  while (pos < shows.size()) {
    // If no separator is left, npos is clamped to the end. In "e731, fa19" the empty piece between
    // ',' and ' ' matches no id and is skipped, as are unknown ids.
    const auto end = std::min(shows.find_first_of(", ", pos), shows.size());
    const std::string id = shows.substr(pos, end - pos);
    pos = end + 1;
    if (id == "e731" || id == "0xe731") {
      {
        std::lock_guard lock(mutex_);
        // Only the ISP loader id changes the mode; the application ids leave it as it was.
        mode_ = Mode::IspLoader;
      }
      AddIspLoaderInterfaces(*this, device_.bus(), paths);
    } else if (id == "fa19" || id == "0xfa19") {
      AddApplicationHidInterfaces(*this, device_.bus(), 0xFA19, paths);
    } else if (id == "e2c4" || id == "0xe2c4") {
      AddApplicationHidInterfaces(*this, device_.bus(), 0xE2C4, paths);
    }
  }
  paths_ = std::move(paths);
}

void Mcu::RemoveInterfaces() {
  for (const auto& p : paths_) device_.bus().Remove(p);
  paths_.clear();
}

void Mcu::EnterLdrom(uint16_t productId) {
  RemoveInterfaces();
  {
    std::lock_guard lock(mutex_);
    mode_ = Mode::Ldrom;
  }
  // With this setting the mode still becomes Ldrom, but no interface appears.
  if (scenario_.GetBool("ldrom", "vanish_after_run_ldrom", false)) return;
  std::vector<std::string> paths;
  AddLdromInterfaces(*this, device_.bus(), productId, paths);
  paths_ = std::move(paths);
}

void Mcu::RunApplication() {
  RemoveInterfaces();
  std::lock_guard lock(mutex_);
  mode_ = Mode::Application;
  // If the image has no tag, or its tag does not split into fields, the version stays as it was.
  if (const auto tag = FindVersionTag(aprom_)) {
    if (const auto bytes = VersionBytes(*tag)) std::copy(bytes->begin(), bytes->end(), version_.begin());
  }
}

std::vector<std::vector<uint8_t>> Mcu::commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

std::optional<std::vector<uint8_t>> Mcu::ReadItem(std::string_view name) {
  std::lock_guard lock(mutex_);
  if (name == "mcu.aprom") return aprom_;
  if (name == "mcu.version") return std::vector<uint8_t>(version_.begin(), version_.end());
  // The mode is its enum index: 0 application, 1 ISP loader, 2 LDROM.
  if (name == "mcu.mode") return std::vector<uint8_t>{static_cast<uint8_t>(mode_)};
  if (name == "mcu.config") {
    std::vector<uint8_t> out;
    for (const uint32_t w : config_) {
      // The configuration comes out as 16 bytes, each word little-endian.
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(w >> (8 * i)));
    }
    return out;
  }
  if (name == "mcu.commands") {
    // Each command as a length byte followed by its bytes.
    std::vector<uint8_t> out;
    for (const auto& c : commands_) {
      // For example, the switch command is stored as 02 19 C0.
      out.push_back(static_cast<uint8_t>(c.size()));
      out.insert(out.end(), c.begin(), c.end());
    }
    return out;
  }
  return std::nullopt;
}

}  // namespace sim
