// The simulated RTK video chip behind the vendor SDK's function table.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "sim/scenario.h"

namespace sim {

class Kt900;

class RtkChip {
 public:
  RtkChip(const Scenario& scenario, Kt900& device, bool attached);
  ~RtkChip();
  RtkChip(const RtkChip&) = delete;
  RtkChip& operator=(const RtkChip&) = delete;

  std::optional<std::vector<uint8_t>> ReadItem(std::string_view name);

 private:
  const Scenario& scenario_;
  Kt900& device_;
  bool attached_;
};

}  // namespace sim
