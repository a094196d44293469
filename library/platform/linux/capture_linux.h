// Capture sources from sysfs, below a root that tests may replace.
#pragma once
#include <string>
#include <vector>

#include "platform/capture.h"

namespace platform::linux_backend {

// Lists <sysfsRoot>/class/video4linux: one source per capture device (the
// node with index 0; further nodes of the same device, such as its metadata
// node, are left out), in the order of the node numbers. A USB device's link
// reads "usb#vid_xxxx&pid_xxxx&mi_xx#<usb port>#/dev/videoN", any other
// device's "video4linux#<parent>#/dev/videoN". No video4linux folder: none.
HRESULT EnumerateCaptureSourcesIn(const std::string& sysfsRoot, std::vector<CaptureSource>& sources);

}  // namespace platform::linux_backend
