// UTF-16 to and from UTF-8: the interface's strings against the 8-bit text
// that Linux paths, device names and the log take. The seam converts its paths
// here; the control layer reaches these through text.h.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view in);
// UTF-8 to UTF-16; an invalid sequence becomes U+FFFD.
std::u16string FromUtf8(std::string_view in);

}  // namespace platform
