// Texts of the control layer: the UTF-16 strings of the interface and the
// 8-bit text that the log, the console and the Linux file system take (UTF-8).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/utf.h"

namespace text {

using platform::FromUtf8;
using platform::ToUtf8;
// UTF-8 text cut to at most maxBytes bytes without splitting a character.
std::string CutUtf8(std::string_view in, std::size_t maxBytes);
// Each byte widened to one UTF-16 unit (for ASCII texts from the device).
std::u16string WidenBytes(std::string_view in);

}  // namespace text
