#include "sim/ene_chip.h"

namespace sim {

EneChip::EneChip(const Scenario& scenario, Kt900& device, bool attached)
    : scenario_(scenario), device_(device), attached_(attached) {}

EneChip::~EneChip() = default;

std::optional<std::vector<uint8_t>> EneChip::ReadItem(std::string_view) { return std::nullopt; }

}  // namespace sim
