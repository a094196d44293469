/*
 * Exposes the simulator to C callers: reset rebuilds the device from scenario text or the default
 * lookup, and read copies one named item of device state.
 */
#include "sim/control_api.h"

#include <algorithm>
#include <cstring>

#include "sim/clock.h"
#include "sim/kt900.h"

#define KT900_SIM_API __attribute__((visibility("default")))

extern "C" {

KT900_SIM_API int kt900_sim_reset(const char* scenarioText) {
  sim::Reset(scenarioText == nullptr ? sim::Scenario::LoadDefault() : sim::Scenario::Parse(scenarioText));
  return 0;
}

KT900_SIM_API uint64_t kt900_sim_now_ms(void) { return sim::clock::NowMs(); }

KT900_SIM_API long kt900_sim_read(const char* item, unsigned char* buf, size_t cap) {
  if (item == nullptr) return -1;
  const auto value = sim::Device().ReadItem(item);
  if (!value) return -1;
  // A null buf or a small cap still returns the full size, so a caller can ask for the size first.
  if (buf != nullptr) std::memcpy(buf, value->data(), std::min(cap, value->size()));
  return static_cast<long>(value->size());
}

}  // extern "C"
