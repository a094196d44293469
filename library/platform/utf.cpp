/*
 * Converts between UTF-16 and UTF-8, turning each malformed unit or byte into U+FFFD, so
 * conversion never fails. ToUtf8 joins surrogate pairs before encoding. FromUtf8 takes a sequence
 * length from the lead byte and checks the continuation bytes. It then rejects overlong forms,
 * surrogates and values past U+10FFFF.
 */
#include "platform/utf.h"

namespace platform {

namespace {
// Example: U+00E9 takes the two-byte branch and gives C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Example: U+1F600 minus 0x10000 is 0xF600; its top ten bits, 0x3D, give D83D, and its low ten
// bits, 0x200, give DE00.
void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// Length of a UTF-8 sequence from its lead byte, 0 when it is no lead byte.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}
}  // namespace

std::string ToUtf8(std::u16string_view in) {
  std::string out;
  // One byte per unit is the least the output can need.
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    char32_t unit = in[i];
    // A high surrogate followed by a low one forms a single code point above U+FFFF.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (in[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      AppendUtf8(out, 0xFFFD);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

std::u16string FromUtf8(std::string_view in) {
  std::u16string out;
  out.reserve(in.size());
  std::size_t i = 0;
  while (i < in.size()) {
    const auto lead = static_cast<unsigned char>(in[i]);
    const std::size_t len = SequenceLength(lead);
    // A byte that leads no sequence, or a sequence cut off by the end of input, becomes one
    // U+FFFD, and decoding resumes at the next byte.
    if (len == 0 || i + len > in.size()) {
      AppendUtf16(out, 0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three and 0x07 for
    // four.
    char32_t cp = len == 1 ? lead : lead & (0x7F >> len);
    bool valid = true;
    for (std::size_t k = 1; k < len; ++k) {
      const auto cont = static_cast<unsigned char>(in[i + k]);
      if ((cont & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      cp = (cp << 6) | (cont & 0x3F);
    }
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // The minimums reject overlong forms; for example C0 80 decodes to 0, which is below 0x80, so
    // it gives U+FFFD.
    if (!valid || cp < kMinimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      AppendUtf16(out, 0xFFFD);
      // Only the lead byte is skipped, so each of its continuation bytes then becomes its own
      // U+FFFD.
      ++i;
      continue;
    }
    AppendUtf16(out, cp);
    i += len;
  }
  return out;
}

}  // namespace platform
