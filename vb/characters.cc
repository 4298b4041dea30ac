// Character boundaries of UTF-8 texts.
#include "vb/characters.h"

#include <algorithm>

namespace vb {

namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The bytes of the character at the start of a text that is not empty.
std::size_t character_size(std::string_view text) {
  char32_t code_point = 0;
  const std::size_t size = DecodeCharacter(text, code_point);
  // A byte that starts no valid sequence is stepped over alone, so the loops in Len and the
  // constructor move on at least one byte each time and end.
  return size == 0 ? 1 : size;
}

}  // namespace

std::size_t DecodeCharacter(std::string_view text, char32_t& code_point) {
  if (text.empty()) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1Fu;
    minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0Fu;
    minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07u;
    minimum = 0x10000;
  } else {
    return 0;
  }
  // Checked before the loop reads the continuation bytes, so a sequence cut short at the end of
  // the text is never read past it.
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!is_continuation(byte)) return 0;
    value = (value << 6) | (byte & 0x3Fu);
  }
  // The bytes C0 AF give 0x2F, below the two-byte minimum of 0x80, and are refused as overlong.
  // code_point is written only after this check, so a failed decode leaves it unchanged.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  code_point = value;
  return length;
}

std::size_t Len(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    i += static_cast<unsigned char>(text[i]) < 0x80 ? 1 : character_size(text.substr(i));
  }
  return count;
}

Characters::Characters(std::string_view text) : text_(text) {
  // Leaves offsets_ empty, which size() and offset() take to mean that character and byte
  // positions are equal.
  if (is_ascii(text)) return;
  offsets_.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size(); i += character_size(text.substr(i))) {
    offsets_.push_back(i);
  }
  // The end offset closes the last character: "1½" gives 0, 1, 3, hence size 2.
  offsets_.push_back(text.size());
}

std::string_view Characters::Slice(std::size_t from, std::size_t to) const {
  // Clamp to first, since from is then limited by it: 3..1 becomes 1..1, an empty slice, and the
  // subtraction below cannot wrap.
  to = std::min(to, size());
  from = std::min(from, to);
  return text_.substr(offset(from), offset(to) - offset(from));
}

}  // namespace vb
