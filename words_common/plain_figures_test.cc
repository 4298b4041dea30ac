// Tests of plain figures read in one pass: the amount text the reading gives back and the
// amount the engines read from it, from the blocks of eight bytes and a character at a time
// alike.
#include "words_common/plain_figures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace words_common {
namespace {

// What a reading gave, as one text for a readable comparison: "none", "rounded", or the
// amount text and the amount («1234.5 = 1234 (4 digits) .50»).
std::string Shown(const std::optional<PlainFigures>& figures) {
  if (!figures) return "none";
  if (figures->rounded) return "rounded";
  return std::string(figures->amount_text) + " = " +
         (figures->amount.digits <= 19 ? std::to_string(figures->amount.integer) : "?") + " (" +
         std::to_string(figures->amount.digits) + " digits) ." +
         std::to_string(figures->amount.hundredths);
}

// The longest figures written in full, and one digit more, which are no plain figures.
const std::string kMostInFull = "1" + std::string(299, '0');
const std::string kTooLong = "1" + std::string(300, '0');

TEST(PlainFiguresTest, GivesBackTheAmountTextAndTheAmountOrSaysTheyAreRounded) {
  const struct {
    std::string_view selected;
    std::string shown;
  } cases[] = {
      {"0", "0 = 0 (1 digits) .0"},
      {"7", "7 = 7 (1 digits) .0"},
      {"007", "7 = 7 (1 digits) .0"},
      {"0000", "0 = 0 (1 digits) .0"},
      {"4071.38", "4071.38 = 4071 (4 digits) .38"},
      {"4071.30", "4071.3 = 4071 (4 digits) .30"},
      {"4071.3", "4071.3 = 4071 (4 digits) .30"},
      {"4071.00", "4071 = 4071 (4 digits) .0"},
      {"4071.0", "4071 = 4071 (4 digits) .0"},
      {"4071.", "4071 = 4071 (4 digits) .0"},
      {"0.05", "0.05 = 0 (1 digits) .5"},
      {"000.50", "0.5 = 0 (1 digits) .50"},
      {"1.5", "1.5 = 1 (1 digits) .50"},
      {"12.", "12 = 12 (2 digits) .0"},
      {"00012345.67", "12345.67 = 12345 (5 digits) .67"},
      // Fifteen significant digits are given back; more with the decimals are rounded.
      {"1234567890123.45", "1234567890123.45 = 1234567890123 (13 digits) .45"},
      {"12345678901234.5", "12345678901234.5 = 12345678901234 (14 digits) .50"},
      {"12345678901234.50", "rounded"},
      {"12345678901234.56", "rounded"},
      {"0012345678901234.5", "12345678901234.5 = 12345678901234 (14 digits) .50"},
      {"123456789012345", "123456789012345 = 123456789012345 (15 digits) .0"},
      {"123456789012345.1", "rounded"},
      // Sixteen digits and more before the point are given back in full, decimals and all.
      {"1234567890123456", "1234567890123456 = 1234567890123456 (16 digits) .0"},
      {"1234567890123456.78", "1234567890123456.78 = 1234567890123456 (16 digits) .78"},
      {"9999999999999999999", "9999999999999999999 = 9999999999999999999 (19 digits) .0"},
      {"00009999999999999999999.9", "9999999999999999999.9 = 9999999999999999999 (19 digits) .90"},
      {"12345678901234567890", "12345678901234567890 = ? (20 digits) .0"},
      {kMostInFull, std::string(kMostInFull) + " = ? (300 digits) .0"},
      {kTooLong, "none"},
      // Anything but digits, a point and two digits.
      {"", "none"},
      {".5", "none"},
      {".", "none"},
      {"12.345", "none"},
      {"1,234", "none"},
      {" 12", "none"},
      {"12 ", "none"},
      {"-12", "none"},
      {"+12", "none"},
      {"12.3.", "none"},
      {"1234.5a", "none"},
      {"1e3", "none"},
      {"12\xD9\xA1", "none"},
      {"1234567890.1 ", "none"},
      {"1234/", "none"},
      {"1234:", "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.selected));
    EXPECT_EQ(Shown(read_plain_figures(c.selected)), c.shown);
    EXPECT_EQ(Shown(read_plain_figures_by_character(c.selected)), c.shown);
  }
}

// Figures of every length from 1 to 24 bytes, with leading zeros, zero to two decimals
// (trailing zeros often) and now and then a byte that is no digit put in: the blocks and
// the reading a character at a time agree, and the amount is what the engines read from the
// amount text.
TEST(PlainFiguresTest, BlocksAndCharactersAgreeAndTheAmountIsTheEnginesReadingOfTheText) {
  std::uint64_t state = 0x9e37'79b9'7f4a'7c15;
  const auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  constexpr std::string_view kOthers[] = {".", " ", ",", "a", "/", ":", "-", "\x80"};
  int plain = 0;
  for (int i = 0; i < 200'000; ++i) {
    std::string figures(next() % 4 == 0 ? next() % 4 : 0, '0');
    const std::size_t digits = next() % 21;
    for (std::size_t k = 0; k < digits; ++k) figures += static_cast<char>('0' + next() % 10);
    const std::size_t decimals = next() % 4;
    if (decimals > 0) figures += '.';
    for (std::size_t k = 1; k < decimals; ++k) figures += next() % 3 == 0 ? '0' : '6';
    if (next() % 8 == 0) figures.insert(next() % (figures.size() + 1), kOthers[next() % 8]);
    SCOPED_TRACE(figures);
    const std::optional<PlainFigures> read = read_plain_figures(figures);
    ASSERT_EQ(Shown(read), Shown(read_plain_figures_by_character(figures)));
    ASSERT_EQ(plain_amount(figures, 19).has_value(),
              plain_amount_by_character(figures, 19).has_value());
    if (const std::optional<PlainAmount> amount = plain_amount(figures, 19)) {
      ASSERT_EQ(*amount, *plain_amount_by_character(figures, 19));
    }
    if (!read || read->rounded) continue;
    ++plain;
    const std::optional<PlainAmount> engines = plain_amount(read->amount_text, 19);
    ASSERT_EQ(engines.has_value(), read->amount.digits <= 19);
    if (engines) {
      ASSERT_EQ(*engines, read->amount);
    }
  }
  EXPECT_GT(plain, 50'000);  // most of the figures were plain ones read whole
}

}  // namespace
}  // namespace words_common
