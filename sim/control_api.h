/*
 * Control functions of the simulator build of libqvxfwupdater, for callers
 * that load it with dlopen (the end-to-end tests, the demo). The product
 * library has none of them.
 */
#ifndef KT900_SIM_CONTROL_API_H
#define KT900_SIM_CONTROL_API_H
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Replaces the simulated device by one built from scenario text (INI). NULL:
 * the default lookup again ($KT900_SIM_SCENARIO, kt900-sim.ini, built-in).
 * Only while no library call runs. Returns 0. */
int kt900_sim_reset(const char *scenarioText);
/* Virtual milliseconds since the library loaded. */
uint64_t kt900_sim_now_ms(void);
/* Copies a named piece of device state (docs/simulator.md) into buf (at most
 * cap bytes) and returns its full size, or -1 when there is no such item. */
long kt900_sim_read(const char *item, unsigned char *buf, size_t cap);

#ifdef __cplusplus
}
#endif
#endif
