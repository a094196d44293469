/*
 * Simulates the ENE chip as a Core shared by the chip object and by every endpoint it puts on the
 * bus, guarded by Core's mutex. Each control transfer advances virtual time and is checked against
 * the endpoint's generation and the scenario's failure list, then reads or writes the register
 * array. A write that covers a window's status byte runs that window's flash command. Writing the
 * trigger to the reset register restarts the chip: it leaves the bus and shows again under a new
 * generation, so old endpoints fail. The constructor reads the scenario; ReadItem exposes state to
 * tests.
 */
#include "sim/ene_chip.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <utility>

#include "sim/bus.h"
#include "sim/clock.h"
#include "sim/image_tag.h"
#include "sim/kt900.h"
#include "sim/trace.h"

namespace sim {

namespace {

// The device's own copy of its protocol constants, kept apart from the
// library's on purpose: a wrong value in the library then meets a device that
// does not answer to it, and a test fails. Do not share them with library/.
constexpr uint32_t kRegisterSpace = 0x10000;
constexpr uint32_t kIdBase = 0xB500;
constexpr uint32_t kResetEnable = 0x0201;
constexpr uint32_t kResetControl = 0x0600;
constexpr uint32_t kTargetId = 0x0605;
constexpr uint32_t kModeReg = 0x0606;
constexpr uint8_t kWatchdogKey = 0x48;   // written to 0x0600: arms the watchdog reset
constexpr uint8_t kResetTrigger = 0x03;  // written to 0x0600: restarts as the block says
constexpr std::array<uint32_t, 3> kWriteProtect = {0x0444, 0x044C, 0x0454};
constexpr uint32_t kWindowData = 0xF000;
constexpr uint32_t kWindowCommand = 0xF0F1;
constexpr uint32_t kWindowStatus = 0xF0F9;
constexpr uint32_t kWindowStride = 0x100;
constexpr uint8_t kReady = 0x02;
// The flash page size and the data-area size in bytes, and also the largest count a command
// accepts.
constexpr uint32_t kPage = 128;

// Virtual time a command keeps its window busy, and a transfer takes.
constexpr uint32_t kEraseMs = 4;
constexpr uint32_t kProgramMs = 2;
constexpr uint32_t kReadBackMs = 1;
constexpr uint32_t kTransferMs = 1;

constexpr uint16_t kEneVid = 0x0CF2;
constexpr uint16_t kNormalPid = 0x7500;
constexpr uint16_t kBootloaderPid = 0x7501;

}  // namespace

// Endpoints hold the Core through shared_ptr, so it outlives the EneChip; the destructor clears
// bus, which makes their later transfers fail.
struct EneChip::Core : std::enable_shared_from_this<EneChip::Core> {
  std::mutex mutex;
  Bus* bus = nullptr;  // null once the chip is gone
  Mode mode = Mode::Absent;
  std::string path;
  unsigned generation = 0;  // endpoints of older generations are gone
  std::vector<uint8_t> regs = std::vector<uint8_t>(kRegisterSpace, 0);
  std::array<uint8_t, 5> id{};
  // Made on first use: most runs never reach a flash command, and the
  // filler of an untouched image holds no version tag.
  std::size_t flashSize = 0;
  std::optional<std::vector<uint8_t>> flash;
  // Per window, the virtual ms at which its status reads ready again.
  std::array<uint64_t, 2> busyUntil{};
  // Counts only transfers that pass the generation check, starting at 1; failTransfers is matched
  // against this count.
  uint64_t transfers = 0;
  bool watchdogArmed = false;  // 0x48 written to 0x0600 since the last restart

  // Scenario.
  uint8_t targetId = 0x75;
  uint8_t modeRegInBootloader = 0x07;
  std::vector<int64_t> failTransfers;
  std::array<bool, 2> neverReady{};
  // A flash address that erase and program never change.
  std::optional<uint32_t> badCell;
  bool enumerateFails = false;

  std::vector<uint8_t>& Flash() {
    // An older firmware, without a version tag.
    if (!flash) flash = MakeImage(flashSize, "", 0xE7E);
    return *flash;
  }
  bool Transfer(unsigned endpointGeneration, const SetupPacket& setup, std::span<uint8_t> data);
  uint8_t ReadReg(uint32_t address) const;
  void RunCommand(int window);
  std::optional<Mode> ResetTarget() const;
  void Restart(Mode to);
  void Show();
};

namespace {

class EneEndpoint : public UsbEndpoint {
 public:
  EneEndpoint(std::shared_ptr<EneChip::Core> core, unsigned generation)
      : core_(std::move(core)), generation_(generation) {}
  bool ControlTransfer(const SetupPacket& setup, std::span<uint8_t> data) override {
    return core_->Transfer(generation_, setup, data);
  }

 private:
  std::shared_ptr<EneChip::Core> core_;
  unsigned generation_;
};

}  // namespace

// Called under mutex from Restart, and from the constructor before any endpoint exists. The new
// generation is stored in the new endpoint, so every endpoint made by an earlier Show fails in
// Transfer.
void EneChip::Core::Show() {
  ++generation;
  UsbInterfaceInfo info;
  info.interfaceGuid = mode == Mode::Bootloader ? kBootloaderGuid : kNormalGuid;
  info.vendorId = kEneVid;
  info.productId = mode == Mode::Bootloader ? kBootloaderPid : kNormalPid;
  path = bus->AddUsb(info, std::make_shared<EneEndpoint>(shared_from_this(), generation));
}

uint8_t EneChip::Core::ReadReg(uint32_t address) const {
  // Identification bytes and the two status registers are computed, not stored. A status reads
  // 0x02 only when its window is not forced busy and its busy time has passed.
  if (address >= kIdBase && address < kIdBase + id.size()) return id[address - kIdBase];
  for (int w = 0; w < 2; ++w) {
    if (address == kWindowStatus + static_cast<uint32_t>(w) * kWindowStride) {
      const bool ready =
          !neverReady[static_cast<std::size_t>(w)] && clock::NowMs() >= busyUntil[static_cast<std::size_t>(w)];
      return ready ? kReady : 0x00;
    }
  }
  return regs[address];
}

bool EneChip::Core::Transfer(unsigned endpointGeneration, const SetupPacket& setup, std::span<uint8_t> data) {
  std::lock_guard lock(mutex);
  // Time passes even for a transfer that then fails.
  clock::Advance(kTransferMs);
  if (bus == nullptr || endpointGeneration != generation) return false;  // unplugged or restarted
  ++transfers;
  if (std::find(failTransfers.begin(), failTransfers.end(), static_cast<int64_t>(transfers)) != failTransfers.end()) {
    return false;
  }
  if (data.size() != setup.wLength) return false;
  // For example, wValue 0 with wIndex 0xF0F9 addresses window 0's status. The size check refuses a
  // transfer that would run past 0xFFFF, so a 2-byte read at 0xFFFF fails.
  const uint32_t address = (static_cast<uint32_t>(setup.wValue) << 16) | setup.wIndex;
  if (address >= kRegisterSpace || kRegisterSpace - address < data.size()) return false;

  if (setup.bmRequestType == 0xC0 && setup.bRequest == 0x81) {
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = ReadReg(address + static_cast<uint32_t>(i));
    return true;
  }
  if (setup.bmRequestType != 0x40 || setup.bRequest != 0x80) return false;  // stall

  bool restart = false;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const uint32_t a = address + static_cast<uint32_t>(i);
    if (a >= kIdBase && a < kIdBase + id.size()) continue;  // read-only
    regs[a] = data[i];
    // Arming lasts across transfers until the next restart. The restart itself waits until the
    // whole buffer is stored, so reset registers written in the same transfer already count.
    if (a == kResetControl && data[i] == kWatchdogKey) watchdogArmed = true;
    if (a == kResetControl && data[i] == kResetTrigger) restart = true;
  }
  const uint32_t end = address + static_cast<uint32_t>(data.size());
  // A command runs only after all bytes are stored, when the written range covers its status byte.
  // One transfer can therefore fill the data, the block and the status together: 9 bytes at 0xF0F1
  // reach 0xF0F9 and run window 0.
  for (int w = 0; w < 2; ++w) {
    const uint32_t status = kWindowStatus + static_cast<uint32_t>(w) * kWindowStride;
    if (address <= status && status < end) RunCommand(w);
  }
  // The restart comes last because it replaces the generation; the transfer itself still reports
  // success.
  if (restart) {
    if (const auto to = ResetTarget()) {
      Restart(*to);
    } else {
      trace::Record("ene").Str("op", "reset_refused");
    }
  }
  return true;
}

// The reset block as the trigger finds it: the watchdog reset into the
// bootloader, the command reset into the firmware, or nothing for any other
// content (the chip ignores the trigger).
std::optional<EneChip::Mode> EneChip::Core::ResetTarget() const {
  const auto holds = [&](std::initializer_list<std::pair<uint32_t, uint8_t>> values) {
    return std::all_of(values.begin(), values.end(), [&](const auto& rv) { return regs[rv.first] == rv.second; });
  };
  if (regs[0x0601] != 0x03) return std::nullopt;
  // Bits 0xE1 must all be set in 0x0606: 0xE1 or 0xFF passes, while 0x07 does not.
  if (watchdogArmed && (regs[kModeReg] & 0xE1) == 0xE1 &&
      holds({{kResetEnable, 0x75}, {kTargetId, 0x75}, {0x0604, 0x00}, {0x0603, 0x0C}, {0x0602, 0x00}})) {
    return Mode::Bootloader;
  }
  if (holds({{kResetEnable, 0x00}, {kModeReg, 0x00}, {kTargetId, 0x01}, {0x0604, 0x01}, {0x0603, 0x0A}})) {
    return Mode::Normal;
  }
  return std::nullopt;
}

void EneChip::Core::RunCommand(int window) {
  if (mode != Mode::Bootloader) return;  // the firmware runs no flash commands
  const uint32_t base = static_cast<uint32_t>(window) * kWindowStride;
  const uint8_t* block = &regs[kWindowCommand + base];
  // Block bytes 0..2 form a big-endian address: 01 23 80 gives 0x012380. Byte 6 is the count and
  // byte 7 the opcode.
  const uint32_t flashAddress =
      (static_cast<uint32_t>(block[0]) << 16) | (static_cast<uint32_t>(block[1]) << 8) | block[2];
  const uint32_t count = block[6];
  // The bootloader drops a command that reaches a busy window, and one whose
  // block it does not understand: reserved bytes set, a status byte other
  // than 0, more than a page, or an erase that is not one whole page.
  const auto w = static_cast<std::size_t>(window);
  const bool busy = neverReady[w] || clock::NowMs() < busyUntil[w];
  // An erase at 0x1880 with count 128 passes; one at 0x1840 is dropped, since 0x1840 % 128 is 64.
  const bool malformed = block[3] != 0 || block[4] != 0 || block[5] != 0 || block[8] != 0 || count > kPage ||
                         (block[7] == 0x11 && (count != kPage || flashAddress % kPage != 0));
  if (busy || malformed) {
    trace::Record("ene").Str("op", "command_refused").Int("window", window).Bool("busy", busy);
    return;
  }
  // Protection blocks only erase and program; read-back still runs.
  const bool isProtected =
      std::any_of(kWriteProtect.begin(), kWriteProtect.end(), [&](uint32_t r) { return regs[r] != 0; });
  uint8_t* dataArea = &regs[kWindowData + base];
  std::vector<uint8_t>& cells = Flash();
  // Writes skip addresses past the flash, protected flash and the bad cell, yet the command still
  // completes and the window still goes busy.
  const auto writable = [&](uint32_t a) { return a < cells.size() && !isProtected && a != badCell; };

  uint32_t busyMs = 0;
  switch (block[7]) {
    case 0x11: {
      // The alignment check above already makes page equal to flashAddress.
      const uint32_t page = flashAddress & ~(kPage - 1);
      for (uint32_t a = page; a < page + kPage; ++a) {
        if (writable(a)) cells[a] = 0xFF;
      }
      busyMs = kEraseMs;
      break;
    }
    case 0x20:
      for (uint32_t i = 0; i < count; ++i) {
        // The AND means bits only go from 1 to 0: a cell holding 0xF0 programmed with 0x3C becomes
        // 0x30.
        if (writable(flashAddress + i)) cells[flashAddress + i] &= dataArea[i];
      }
      busyMs = kProgramMs;
      break;
    case 0x30:
      for (uint32_t i = 0; i < count; ++i) {
        const uint32_t a = flashAddress + i;
        // Addresses past the flash read as 0xFF.
        dataArea[i] = a < cells.size() ? cells[a] : 0xFF;
      }
      busyMs = kReadBackMs;
      break;
    // An unknown opcode changes nothing, and with busyMs 0 the window is ready at once.
    default: break;
  }
  busyUntil[static_cast<std::size_t>(window)] = clock::NowMs() + busyMs;
}

// Called under mutex. Leaves the bus first, clears 0x0600..0x0606 and 0x0201, and sets the write
// protection again. A bootloader start presets the target id and the mode register from the
// scenario.
void EneChip::Core::Restart(Mode to) {
  bus->Remove(path);
  path.clear();
  mode = to;
  for (uint32_t r = kResetControl; r <= kModeReg; ++r) regs[r] = 0;
  regs[kResetEnable] = 0;
  watchdogArmed = false;
  for (const uint32_t r : kWriteProtect) regs[r] = 0x01;
  busyUntil = {};
  if (to == Mode::Bootloader) {
    regs[kTargetId] = targetId;
    regs[kModeReg] = modeRegInBootloader;
  } else if (flash && flash->size() > kProtectedEnd) {
    const std::span<const uint8_t> firmware(flash->data() + kProtectedEnd, flash->size() - kProtectedEnd);
    if (const auto tag = FindVersionTag(firmware)) {
      if (const auto bytes = VersionBytes(*tag)) std::copy(bytes->begin(), bytes->end(), id.begin() + 1);
    }
  }
  Show();
}

// The scenario is read into Core even for an absent chip, so ReadItem still answers; only a
// present, attached chip joins the bus.
EneChip::EneChip(const Scenario& scenario, Kt900& device, bool attached) : core_(std::make_shared<Core>()) {
  Core& c = *core_;
  c.id[0] = static_cast<uint8_t>(scenario.GetInt("ene", "chip_id", 0x75));
  auto version = scenario.GetIntList("ene", "version");
  // Any list other than exactly four numbers falls back to the default version.
  if (version.size() != 4) version = {1, 7, 2, 30};
  for (std::size_t i = 0; i < 4; ++i) c.id[i + 1] = static_cast<uint8_t>(version[i]);
  c.targetId = static_cast<uint8_t>(scenario.GetInt("ene", "target_id", 0x75));
  c.modeRegInBootloader = static_cast<uint8_t>(scenario.GetInt("ene", "reg_0606", 0x07));
  c.failTransfers = scenario.GetIntList("ene", "fail_transfer");
  // Only windows 0 and 1 are honoured; other numbers are ignored.
  for (const int64_t w : scenario.GetIntList("ene", "never_ready")) {
    if (w == 0 || w == 1) c.neverReady[static_cast<std::size_t>(w)] = true;
  }
  if (scenario.Has("ene", "bad_cell")) c.badCell = static_cast<uint32_t>(scenario.GetInt("ene", "bad_cell", 0));
  c.enumerateFails = scenario.GetBool("ene", "enumerate_fails", false);
  c.flashSize = static_cast<std::size_t>(scenario.GetInt("ene", "flash_size", 0x20000));
  // Protection starts set, so flash stays unchanged until a write clears all three registers.
  for (const uint32_t r : kWriteProtect) c.regs[r] = 0x01;

  // For an absent or detached chip, bus stays null, mode stays Absent and no endpoint exists.
  if (!attached || !scenario.GetBool("ene", "present", true)) return;
  c.bus = &device.bus();
  std::string mode = scenario.Get("ene", "mode", "normal");
  std::transform(mode.begin(), mode.end(), mode.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  c.mode = mode == "bootloader" ? Mode::Bootloader : Mode::Normal;
  if (c.mode == Mode::Bootloader) {
    c.regs[kTargetId] = c.targetId;
    c.regs[kModeReg] = c.modeRegInBootloader;
  }
  c.Show();
}

// Removes the interface and nulls bus under the lock, after which endpoints still held elsewhere
// fail every transfer without touching the bus.
EneChip::~EneChip() {
  std::lock_guard lock(core_->mutex);
  if (core_->bus != nullptr && !core_->path.empty()) core_->bus->Remove(core_->path);
  core_->bus = nullptr;
}

bool EneChip::OnEnumerate(const std::string&) {
  std::lock_guard lock(core_->mutex);
  return !core_->enumerateFails;
}

std::optional<std::vector<uint8_t>> EneChip::ReadItem(std::string_view name) {
  std::lock_guard lock(core_->mutex);
  // Returns a copy, creating the image on first read.
  if (name == "ene.flash") return core_->Flash();
  // The mode as its enum value: 0 normal, 1 bootloader, 2 absent.
  if (name == "ene.mode") return std::vector<uint8_t>{static_cast<uint8_t>(core_->mode)};
  if (name == "ene.version") return std::vector<uint8_t>(core_->id.begin() + 1, core_->id.end());
  return std::nullopt;
}

}  // namespace sim
