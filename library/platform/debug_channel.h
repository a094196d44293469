// The debugger channel: short diagnostic traces beside the log file.
#pragma once

namespace platform {

void OutputDebugText(const char* text);

}  // namespace platform
