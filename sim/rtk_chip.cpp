#include "sim/rtk_chip.h"

namespace sim {

RtkChip::RtkChip(const Scenario& scenario, Kt900& device, bool attached)
    : scenario_(scenario), device_(device), attached_(attached) {}

RtkChip::~RtkChip() = default;

std::optional<std::vector<uint8_t>> RtkChip::ReadItem(std::string_view) { return std::nullopt; }

}  // namespace sim
