// The simulated machine's capture sources: the KT900's and any others the
// scenario lists. [capture] enumerate_error makes the enumeration fail.
#include "platform/capture.h"
#include "platform/utf.h"
#include "sim/kt900.h"
#include "sim/trace.h"

namespace platform {

HRESULT EnumerateCaptureSources(std::vector<CaptureSource>& sources) {
  sources.clear();
  sim::Kt900& device = sim::Device();
  device.ThrowIfFaulted("capture");
  const auto error = static_cast<HRESULT>(device.scenario().GetInt("capture", "enumerate_error", 0));
  if (error < 0) {
    sim::trace::Record("capture").Str("op", "enumerate").Int("count", 0).Int("error", static_cast<uint32_t>(error));
    return error;
  }
  for (const auto& model : device.captureSources())
    sources.push_back({platform::FromUtf8(model.symbolicLink), platform::FromUtf8(model.friendlyName)});
  sim::trace::Record("capture").Str("op", "enumerate").Int("count", static_cast<int64_t>(sources.size()));
  return S_OK;
}

}  // namespace platform
