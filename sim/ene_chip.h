// The simulated ENE chip behind its WinUSB register window.
//
// The chip shows one WinUSB interface: under the normal-mode GUID while its
// firmware runs, under the bootloader GUID while its bootloader runs. Vendor
// requests 0x81 (read, 0xC0) and 0x80 (write, 0x40) reach its 16-bit register
// space, wValue:wIndex being the 32-bit register address:
//
//   0xB500..0xB504  identification: chip id, then the four version bytes
//   0x0201, 0x0600..0x0606  reset control. Writing 0x03 to 0x0600 restarts
//                   the chip: into its bootloader when 0x0201 holds 0x75, else
//                   into its firmware. It leaves the bus and comes back under
//                   the GUID of its new mode, with a new path.
//   0x0605          in the bootloader: the target id (0x75)
//   0x0606          in the bootloader: low three bits 7
//   0x0444, 0x044C, 0x0454  flash write protection (set after every restart);
//                   erase and program do nothing while any is non-zero
//   0xF000 / 0xF100  RAM windows 0 / 1: 128-byte data area, command block at
//                   +0xF1..+0xF9, status at +0xF9 (bit 0x02 = ready)
//
// Writing a window's status register (the last byte of the command block)
// runs the command in the bootloader: 0x11 erases the 128-byte page, 0x20
// programs the data area (bits can only be cleared), 0x30 reads the flash
// into the data area. The window stays busy for a few virtual milliseconds.
// Every transfer takes 1 ms of virtual time.
//
// After a restart into its firmware the chip reports the version tag of the
// flash from 0x1800 on (sim/image_tag.h), or its old version without a tag.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/scenario.h"

namespace sim {

class Kt900;

class EneChip {
 public:
  enum class Mode : uint8_t { Normal = 0, Bootloader = 1, Absent = 2 };
  static constexpr const char* kNormalGuid = "{6987B675-8CBC-4BD3-A557-C627CEA223DC}";
  static constexpr const char* kBootloaderGuid = "{8B0F5A33-31D5-4532-B75B-79D41C7C3283}";
  static constexpr uint32_t kProtectedEnd = 0x1800;  // where the version tag is looked for from

  EneChip(const Scenario& scenario, Kt900& device, bool attached);
  ~EneChip();
  EneChip(const EneChip&) = delete;
  EneChip& operator=(const EneChip&) = delete;

  // Called by the sim WinUSB backend before it lists the interfaces of a
  // GUID. false: the listing fails ([ene] enumerate_fails).
  bool OnEnumerate(const std::string& interfaceGuid);

  // "ene.flash", "ene.mode", "ene.version".
  std::optional<std::vector<uint8_t>> ReadItem(std::string_view name);

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace sim
