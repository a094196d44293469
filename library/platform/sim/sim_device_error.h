// The reason of a failed access to the simulated KT900, kept as the linux
// backend keeps the kernel's: the path and what went wrong.
#pragma once
#include <string>

#include "platform/last_error.h"

namespace platform::sim_backend {

// `gone`: nothing answers behind the path any more; else the device refused.
inline void KeepFailure(const std::string& path, bool gone) {
  SetLastDeviceError(gone ? DeviceError::kNoDevice : DeviceError::kOther,
                     path + (gone ? ": no such device" : ": transfer refused by the device"));
}

// Keeps the reason when the access failed.
inline void KeepOutcome(bool ok, const std::string& path, bool gone) {
  if (!ok) KeepFailure(path, gone);
}

}  // namespace platform::sim_backend
