// UTF-8 to code points and back, keeping stray bytes as escaped code points.
#include "host/memory/code_points.h"

#include <cstddef>
#include <cstdint>

#include "vb/characters.h"

namespace host::memory {

namespace {

constexpr char32_t kEscapeBase = 0xDC00;  // a stray byte b is held as kEscapeBase + b

void append_utf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  while (!text.empty()) {
    char32_t code_point = 0;
    std::size_t length = vb::DecodeCharacter(text, code_point);
    if (length == 0) {
      code_point = kEscapeBase + static_cast<unsigned char>(text[0]);
      length = 1;
    }
    out += code_point;
    text.remove_prefix(length);
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char32_t code_point : text) {
    if (code_point >= kEscapeBase + 0x80 && code_point <= kEscapeBase + 0xFF) {
      out += static_cast<char>(static_cast<std::uint8_t>(code_point - kEscapeBase));
    } else {
      append_utf8(out, code_point);
    }
  }
  return out;
}

}  // namespace host::memory
