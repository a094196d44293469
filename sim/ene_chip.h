// The simulated ENE chip behind its WinUSB register window.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "sim/scenario.h"

namespace sim {

class Kt900;

class EneChip {
 public:
  EneChip(const Scenario& scenario, Kt900& device, bool attached);
  ~EneChip();
  EneChip(const EneChip&) = delete;
  EneChip& operator=(const EneChip&) = delete;

  std::optional<std::vector<uint8_t>> ReadItem(std::string_view name);

 private:
  const Scenario& scenario_;
  Kt900& device_;
  bool attached_;
};

}  // namespace sim
