// What both word engines build on: INIT_ARR's fill of the word tables, the value of a digit
// group, the two-digit routine, plain figures read in one pass, and the amount cut at its
// point with the checks and the query both engines make first.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "vb/conversion.h"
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

// An amount of plain figures: nothing but digits, then at most a point and up to two
// digits. Such an amount raises nothing and asks nothing, and its digit groups are read by
// their values alone, so both engines write its words from the prebuilt two-digit texts.
struct PlainAmount {
  std::uint64_t integer = 0;     // the value of the digits before the point
  std::size_t digits = 0;        // how many there are
  std::uint32_t hundredths = 0;  // the value of the hundredths group, padded as cut_amount pads it
};

// plain_amount a character at a time, for any length.
std::optional<PlainAmount> plain_amount_by_character(std::string_view ch_amt,
                                                     std::size_t most_digits);

namespace plain_figures {

// Eight bytes of a text as one number, the first byte lowest.
inline std::uint64_t load8(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}
inline std::uint64_t load4(const char* bytes) {
  std::uint32_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

inline constexpr std::uint64_t kEveryByte = 0x0101'0101'0101'0101;

// A high bit in each byte of `word` that is not an ASCII digit.
inline std::uint64_t non_digits(std::uint64_t word) {
  const std::uint64_t x = word ^ (0x30 * kEveryByte);
  return (((x & (0x7f * kEveryByte)) + (0x76 * kEveryByte)) | x) & (0x80 * kEveryByte);
}

// The value of the first `count` bytes of `word` (0 to 8), which are ASCII digits.
inline std::uint64_t digits_value(std::uint64_t word, std::size_t count) {
  if (count == 0) return 0;
  // Only bytes above the first non-digit can borrow, and the shift drops them; the bytes
  // shifted in are leading zeros.
  std::uint64_t v = (word - 0x30 * kEveryByte) << (8 * (8 - count));
  v = v * 10 + (v >> 8);
  return (((v & 0x0000'00ff'0000'00ff) * (100 + (1'000'000ULL << 32))) +
          (((v >> 16) & 0x0000'00ff'0000'00ff) * (1 + (10'000ULL << 32)))) >>
         32;
}

inline constexpr std::array<std::uint64_t, 9> kPowersOfTen = {
    1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000};

}  // namespace plain_figures

// The amount as plain figures with at most `most_digits` digits before the point (at most
// 19), or nothing when it is not. Texts of 4 to 16 bytes, nearly every amount, are read in
// blocks of eight bytes.
inline std::optional<PlainAmount> plain_amount(std::string_view ch_amt, std::size_t most_digits) {
  const std::size_t n = ch_amt.size();
  if (n < 4 || n > 16) return plain_amount_by_character(ch_amt, most_digits);
  // The text as two blocks of eight bytes, zero bytes behind its end, loaded without
  // reading past it and without a branch on the first block: its first four bytes and the
  // four from the fifth or, in a text of fewer than eight, its last four (the bytes the two
  // have in common are the same); the second block from the last eight shifted into place.
  const char* p = ch_amt.data();
  const std::size_t second = n < 8 ? n - 4 : 4;
  const std::uint64_t low =
      plain_figures::load4(p) | (plain_figures::load4(p + second) << (8 * second));
  std::uint64_t high = 0;
  if (n > 8) high = plain_figures::load8(p + n - 8) >> (8 * (16 - n));
  // A high bit for each byte of the text that is no digit; the first of them ends the
  // integer part, and it must be the point with at most two digits and nothing else
  // behind it.
  const std::uint64_t low_mask =
      plain_figures::non_digits(low) & (n < 8 ? ~0ULL >> (8 * (8 - n)) : ~0ULL);
  const std::uint64_t high_mask =
      n > 8 ? plain_figures::non_digits(high) & (~0ULL >> (8 * (16 - n))) : 0;
  std::size_t k = n;
  std::uint64_t others = 0;  // the non-digits behind the first
  if (low_mask != 0) {
    k = static_cast<std::size_t>(std::countr_zero(low_mask)) / 8;
    others = (low_mask & (low_mask - 1)) | high_mask;
  } else if (high_mask != 0) {
    k = 8 + static_cast<std::size_t>(std::countr_zero(high_mask)) / 8;
    others = high_mask & (high_mask - 1);
  }
  if (k > most_digits) return std::nullopt;
  PlainAmount amount;
  amount.digits = k;
  amount.integer = k <= 8
                       ? plain_figures::digits_value(low, k)
                       : plain_figures::digits_value(low, 8) * plain_figures::kPowersOfTen[k - 8] +
                             plain_figures::digits_value(high, k - 8);
  if (k == n) return amount;
  if (p[k] != '.' || others != 0 || n - k > 3) return std::nullopt;
  if (n - k >= 2) amount.hundredths = static_cast<std::uint32_t>(p[k + 1] - '0') * 10;
  if (n - k == 3) amount.hundredths += static_cast<std::uint32_t>(p[k + 2] - '0');
  return amount;
}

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
