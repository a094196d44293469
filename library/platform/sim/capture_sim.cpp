// PLACEHOLDER until the foundation work lands.
#include "platform/capture.h"
namespace platform {
HRESULT EnumerateCaptureSources(std::vector<CaptureSource>& sources) {
  sources.clear();
  return S_OK;
}
}  // namespace platform
