/*
 * Debug text goes to the trace's debug channel, and null text is ignored.
 */
#include "platform/debug_channel.h"
#include "sim/trace.h"

namespace platform {

void OutputDebugText(const char* text) {
  if (text == nullptr) return;
  sim::trace::Record("debug").Str("text", text);
}

}  // namespace platform
