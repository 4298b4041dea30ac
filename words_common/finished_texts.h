// What the engines need to write finished words in one pass: the letter case a keyword
// selects, the prebuilt texts converted to that case when the program is built, and what
// finishes the words (the main unit in front, the unit of the hundredths, the tail behind).
// A text of the words is converted as the finishing converts the whole words, piece by
// piece: every piece an engine writes starts a word, so a piece needs nothing of the text
// before it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "words_common/word_texts.h"

namespace words_common {

enum class LetterCase { kUpper, kLower, kProper };
inline constexpr std::size_t kLetterCases = 3;

// The case a keyword selects: the keyword in upper case "PROPER" gives proper case,
// "LOWER" lower case, anything else (the empty text included) upper case. The keyword is
// compared as given; blanks around it count.
constexpr LetterCase CaseOf(std::string_view KCASE_TXT) {
  const auto is = [KCASE_TXT](std::string_view keyword) {
    if (KCASE_TXT.size() != keyword.size()) return false;
    for (std::size_t i = 0; i < keyword.size(); ++i) {
      const char c = KCASE_TXT[i];
      if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != keyword[i]) {
        return false;
      }
    }
    return true;
  };
  if (is("PROPER")) return LetterCase::kProper;
  if (is("LOWER")) return LetterCase::kLower;
  return LetterCase::kUpper;
}

// What ends a word for proper case: the blank, a control character of the blank kind, or
// the end of the text.
constexpr bool SeparatesWords(char c) { return c == '\0' || c == ' ' || (c >= '\t' && c <= '\r'); }

// The text of a piece that starts a word, in the letter case: ASCII letters only, every
// other byte as it is.
template <std::size_t kSlotBytes>
constexpr SlotText<kSlotBytes> InCase(const SlotText<kSlotBytes>& text, LetterCase letter_case) {
  SlotText<kSlotBytes> cased = text;
  bool word_start = true;
  for (std::size_t i = 0; i < text.size; ++i) {
    const char c = text.bytes[i];
    const bool lower = c >= 'a' && c <= 'z';
    const bool upper = c >= 'A' && c <= 'Z';
    const bool to_upper =
        letter_case == LetterCase::kUpper || (letter_case == LetterCase::kProper && word_start);
    if (to_upper && lower) cased.bytes[i] = static_cast<char>(c - 'a' + 'A');
    if (!to_upper && upper) cased.bytes[i] = static_cast<char>(c - 'A' + 'a');
    word_start = SeparatesWords(c);
  }
  return cased;
}

template <std::size_t kSlotBytes, std::size_t kCount>
constexpr std::array<SlotText<kSlotBytes>, kCount> InCase(
    const std::array<SlotText<kSlotBytes>, kCount>& texts, LetterCase letter_case) {
  std::array<SlotText<kSlotBytes>, kCount> cased;
  for (std::size_t i = 0; i < kCount; ++i) cased[i] = InCase(texts[i], letter_case);
  return cased;
}

// The longest text of a table, for the room the words need.
template <std::size_t kSlotBytes, std::size_t kCount>
constexpr std::size_t LongestText(const std::array<SlotText<kSlotBytes>, kCount>& texts) {
  std::size_t longest = 0;
  for (const SlotText<kSlotBytes>& text : texts)
    longest = text.size > longest ? text.size : longest;
  return longest;
}

// How bare words are finished: the main unit and one blank in front, the unit of the
// hundredths where the engine's placeholder would stand, the words in the letter case, and
// behind them a tail already in that case. The units keep their letters and blanks.
struct Finish {
  std::string_view unit1;
  std::string_view unit2;
  LetterCase letter_case = LetterCase::kUpper;
  std::string_view tail;

  // Whether the words of a plain amount can be put together in a WordsBuffer.
  bool fits() const {
    return unit1.size() <= WordsBuffer::kMostUnitBytes &&
           unit2.size() <= WordsBuffer::kMostUnitBytes &&
           tail.size() <= WordsBuffer::kMostUnitBytes;
  }
};

}  // namespace words_common
