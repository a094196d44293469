#include "text.h"

namespace text {

std::string CutUtf8(std::string_view in, std::size_t maxBytes) {
  if (in.size() <= maxBytes) return std::string(in);
  std::size_t end = maxBytes;
  // Step back over continuation bytes so that no character is split.
  while (end > 0 && (static_cast<unsigned char>(in[end]) & 0xC0) == 0x80) --end;
  return std::string(in.substr(0, end));
}

std::u16string WidenBytes(std::string_view in) {
  std::u16string out;
  out.reserve(in.size());
  for (char c : in) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace text
