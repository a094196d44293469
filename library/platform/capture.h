// Video-capture sources of the machine, in the platform's order.
#pragma once
#include <string>
#include <vector>

#include "platform/hresult.h"

namespace platform {

struct CaptureSource {
  // Carries "vid_xxxx&pid_xxxx" of the USB device (lower-case hex).
  std::u16string symbolicLink;
  std::u16string friendlyName;
};

// Fills `sources` (emptied first). S_OK, or the failure of the enumeration.
HRESULT EnumerateCaptureSources(std::vector<CaptureSource>& sources);

}  // namespace platform
