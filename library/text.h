// Conversions between the UTF-16 strings of the interface and the 8-bit text
// that the log, the console and the Linux file system take (UTF-8).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view in);
// UTF-8 to UTF-16; an invalid sequence becomes U+FFFD.
std::u16string FromUtf8(std::string_view in);
// UTF-8 text cut to at most maxBytes bytes without splitting a character.
std::string CutUtf8(std::string_view in, std::size_t maxBytes);
// Each byte widened to one UTF-16 unit (for ASCII texts from the device).
std::u16string WidenBytes(std::string_view in);
// Length of a zero-terminated UTF-16 string.
std::size_t Length(const char16_t* s);

}  // namespace text
