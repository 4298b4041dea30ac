// Texts counted in characters, the way the system counts every length and position in a
// text: a character is one code point of the UTF-8 text, and a byte that is not part of
// valid UTF-8 is one character of its own, so that every text has a length and cutting it
// at characters keeps all of its bytes. Overlong forms, surrogates and values past U+10FFFF
// are not valid UTF-8. An ASCII text costs one pass over its bytes and nothing else.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace vb {

// The length in bytes of the valid UTF-8 sequence at the start of `text`, with its code
// point, or 0 when the text is empty or does not start with one.
std::size_t DecodeCharacter(std::string_view text, char32_t& code_point);

// The number of characters of the text (Len).
std::size_t Len(std::string_view text);

// A text with its character boundaries, for cutting it by character positions.
class Characters {
 public:
  explicit Characters(std::string_view text);

  // The number of characters.
  std::size_t size() const { return offsets_.empty() ? text_.size() : offsets_.size() - 1; }
  // Characters from..to-1 (0-based); both are clamped to the text, and from to to.
  std::string_view Slice(std::size_t from, std::size_t to) const;
  // The first or the last `count` characters, or the whole text when it is shorter.
  std::string_view Left(std::size_t count) const { return Slice(0, count); }
  std::string_view Right(std::size_t count) const {
    return Slice(size() > count ? size() - count : 0, size());
  }

 private:
  std::size_t offset(std::size_t character) const {
    return offsets_.empty() ? character : offsets_[character];
  }

  std::string_view text_;
  std::vector<std::size_t> offsets_;  // each character's first byte and the end; none for ASCII
};

}  // namespace vb
