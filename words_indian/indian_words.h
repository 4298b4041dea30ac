// The Indian word engine: an amount in figures as English words grouped in crore, lakh,
// thousand and hundred, with the hundredths written behind a unit placeholder. The
// converter class CL_IND_WORDS calls these on its own word tables and words field; the
// international engine builds on the tables, the two-digit routine and the amount cut of
// this one, which is why those pieces are declared here too.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "converter/word_tables.h"
#include "vb/conversion.h"

namespace words_indian {

// Fills ONES_ARR slots 0 to 19 (slot 0 the single blank) and TENS_ARR slots 2 to 9 with the
// words in lower case. Slot 20 of ONES_ARR is left as it is.
void INIT_ARR(converter::WordTables& tables);

// The words of a one- or two-digit text g, read by its value: below 20 the units word (a
// single blank for 0), otherwise the tens word of its first character and, unless its last
// character is 0, a blank and the units word of its last. Raises vb::Error 9 for a table
// index outside the tables (a negative value, a first character outside 2 to 9).
std::string TWO_DIGITS(const converter::WordTables& tables, std::string_view g);

// Writes ch_amt in Indian words into WRDS and in_words, the hundredths joined as
// " and " + unt + " " + words. in_words is emptied first and stays empty when the amount has
// no non-zero part or the user cancels the decimals query; WRDS keeps its value when the
// call ends before the words are joined (the query cancelled, an error raised).
// Raises vb::Error 5 for an amount whose first non-blank character is "-", 6 for a decimal
// point beyond position 32,767, 9 for a group that makes a table index invalid; none is
// caught here. Integer parts of ten or more digits have a crore group of every digit before
// the last seven, itself written in these words.
void amt_words(const converter::WordTables& tables, std::string& WRDS, const std::string& ch_amt,
               std::string& in_words, const std::string& unt);

// ---- Pieces shared with the international engine ----------------------------------

// Words as up to three texts that read as one when appended in order, so that groups can be
// worked out before anything is joined without building a text for each. The texts are
// views of the word tables and of constants: valid while the tables are not refilled.
struct Phrase {
  std::string_view head;
  std::string_view gap;
  std::string_view tail;

  bool empty() const { return head.empty() && gap.empty() && tail.empty(); }
  void append_to(std::string& out) const {
    out.append(head);
    if (!gap.empty()) out.append(gap);
    if (!tail.empty()) out.append(tail);
  }
};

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
Phrase two_digit_words(const converter::WordTables& tables, std::string_view g);
Phrase two_digit_words(const converter::WordTables& tables, std::string_view g, double value);

// An amount cut at its first point: the integer text before it and the hundredths group
// after it, cut to two characters and padded with "0" when shorter than two once blanks are
// removed (empty when there is no point).
struct AmountText {
  std::string_view integer;             // a view of the amount passed to cut_amount
  std::array<char, 3> hundredths_text;  // two characters and the padding at most
  std::size_t hundredths_size = 0;

  std::string_view hundredths() const { return {hundredths_text.data(), hundredths_size}; }
};

// The first steps of both engines' amt_words: raises vb::Error 5 for a negative amount and 6
// for a point beyond position 32,767; asks the decimals query when more than two characters
// follow the point, and returns nothing when the user cancels it.
std::optional<AmountText> cut_amount(std::string_view ch_amt);

}  // namespace words_indian
