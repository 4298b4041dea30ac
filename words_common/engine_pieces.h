// What both word engines build on: INIT_ARR's fill of the word tables, the value of a digit
// group, the two-digit routine, plain figures read in one pass (words_common/plain_figures.h),
// and the amount cut at its point with the checks and the query both engines make first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "vb/conversion.h"
#include "words_common/plain_figures.h"
#include "words_common/word_tables.h"
#include "words_common/word_texts.h"

namespace words_common {

// Fills ONES_ARR slots 0 to 19 (slot 0 the single blank) and TENS_ARR slots 2 to 9 with the
// words in lower case. Slot 20 of ONES_ARR is left as it is. Tables it has filled already
// hold these words and stay as they are, so that a run refills its object's tables at no
// cost.
void INIT_ARR(WordTables& tables);

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The value of a text by the leading-number rule (vb::Val), read directly when the text is
// one or two plain digits, as nearly every digit group is.
inline double value_of(std::string_view text) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (text.empty()) return 0;
  if (text.size() == 1 && digit(text[0])) return text[0] - '0';
  if (text.size() == 2 && digit(text[0]) && digit(text[1])) {
    return (text[0] - '0') * 10 + (text[1] - '0');
  }
  return vb::Val(text);
}

// The text without its leading and trailing blanks, as Trim removes them: the space
// character only.
inline std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// TWO_DIGITS without building its text; the same words and the same errors. The second form
// takes the value of g as value_of has read it.
Phrase two_digit_words(const WordTables& tables, std::string_view g);
Phrase two_digit_words(const WordTables& tables, std::string_view g, double value);

// An amount cut at its first point: the integer text before it and the hundredths group
// after it, cut to two characters and padded with "0" when shorter than two once blanks are
// removed (empty when there is no point). Lengths count characters, not bytes.
struct AmountText {
  std::string_view integer;             // a view of the amount passed to cut_amount
  std::array<char, 9> hundredths_text;  // two characters of up to four bytes, and the padding
  std::size_t hundredths_size = 0;

  std::string_view hundredths() const { return {hundredths_text.data(), hundredths_size}; }
};

// The first steps of both engines' amt_words: raises vb::Error 5 for a negative amount and 6
// for a point beyond character position 32,767; asks the decimals query when more than two
// characters follow the point, and returns nothing when the user cancels it.
std::optional<AmountText> cut_amount(std::string_view ch_amt);

}  // namespace words_common
