// The simulated RTK video chip, as its vendor SDK shows it: a port that is
// opened and closed, the customer (main) and rescue firmware versions, the main
// and rescue flash images, the EDID default table and the external-MCU command
// channel to the simulated MCU. Faults come from the scenario's [rtk] section
// (docs/simulator.md).
#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/scenario.h"

namespace sim {

class Kt900;

class RtkChip {
 public:
  // SDK results besides 0 (success); an injected fault returns the code its
  // scenario key names (default kFault).
  static constexpr int kFault = 1;
  static constexpr int kFileError = 2;    // image file missing or unreadable
  static constexpr int kNotOpen = 3;      // SDK not initialised or port not open
  static constexpr int kBadArgument = 4;  // unknown selectors, null buffer
  static constexpr std::size_t kCustomerVersionBytes = 128;

  RtkChip(const Scenario& scenario, Kt900& device, bool attached);
  ~RtkChip();
  RtkChip(const RtkChip&) = delete;
  RtkChip& operator=(const RtkChip&) = delete;

  int Initialize();
  int Uninitialize();
  int SetPort(int kind, std::string_view portName);
  int SetDevice(int vendorId, int productId);
  int OpenPort();
  int ClosePort();
  // Reads the image file, reports progress through `progress` (on a worker
  // thread unless [rtk] progress_thread = caller) while virtual time passes,
  // then holds the image in the main or the rescue flash.
  int BurnToFlash(const std::string& imagePath, void (*progress)(float));
  // Up to 128 bytes: the text and its terminator when it fits.
  int GetCustomerVersion(std::span<char, kCustomerVersionBytes> out);
  int GetRescueVersion(int& out);
  int SendExternalMcuCommand(uint8_t selectorA, uint8_t selectorB, std::span<const uint8_t> command);
  int QueryExternalMcu(uint8_t selectorA, uint8_t selectorB, std::span<const uint8_t> request,
                       std::span<uint8_t> reply);
  int SetEdidDefaultTable(uint8_t tableIndex);

  std::optional<std::vector<uint8_t>> ReadItem(std::string_view name);

 private:
  // "N" failures, then success; "always": never succeeds.
  struct Fault {
    int64_t remaining = 0;
    bool always = false;
    int code = kFault;
    bool Hit();
  };
  Fault FaultFrom(std::string_view key, std::string_view codeKey = {}) const;
  int CheckOpen() const;  // with mutex_ held

  const Scenario& scenario_;
  Kt900& device_;
  bool attached_;

  mutable std::mutex mutex_;
  bool initialized_ = false;
  bool portOpen_ = false;
  std::string customerVersion_;
  int32_t rescueVersion_ = 0;
  uint8_t edidIndex_ = 0;
  std::vector<uint8_t> mainFlash_;
  std::vector<uint8_t> rescueFlash_;
  Fault initializeFault_, openFault_, setDeviceFault_, customerVersionFault_, rescueVersionFault_, burnFault_,
      sendFault_, queryFault_, edidFault_;
};

}  // namespace sim
