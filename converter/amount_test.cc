// The run's reading of the selected amount: the leading-number and number-to-text rules where
// they give a plain decimal text, digit grouping of either kind skipped, a paragraph mark
// ending the figures, exponent forms written out as the user wrote them.
#include "converter/amount.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vb/error.h"
#include "vb/error_testing.h"
#include "vb/text_testing.h"

namespace converter {
namespace {

struct AmountCase {
  std::string selected;
  std::string expected;
};

using vb::testing::Delimited;

TEST(AmountText, ReadsByTheLeadingNumberRuleAndWritesByTheNumberToTextRule) {
  const AmountCase cases[] = {
      {"1234.50", "1234.5"},
      {"00100", "100"},
      {".05", "0.05"},
      {"12.345", "12.345"},
      {"", "0"},
      {"Rs. 500", "0"},
      {" 12 34 .5", "1234.5"},
      {"1234.50\r", "1234.5"},
      {"999999999999999", "999999999999999"},
      {"12345678901234.56", "12345678901234.6"},
      {"-5", "-5"},
      {"999999999!", "999999999"},
      {"7.7!", "7.7"},
      {"35000%", "35000"},
      {"50.5%", "50.5"},
      {"7.25&", "7.25"},
      {"1.5#", "1.5"},
      {"1.5@", "1.5"},
      {"1D3", "1"},
      {"4d7", "4"},
      {"& H1F", "31"},
      {"1,234.50!", "1234.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Delimited(c.selected));
    EXPECT_EQ(Delimited(AmountText(c.selected)), Delimited(c.expected));
  }
}

TEST(AmountText, SkipsTheCommasOfAValidIndianOrInternationalGroupingOnly) {
  const AmountCase cases[] = {
      {"1,234.50", "1234.5"},
      {"1,23,45,678.50", "12345678.5"},
      {"12,34,567", "1234567"},
      {"12,34,567.50", "1234567.5"},
      {"1,234,567.50", "1234567.5"},
      {"100,000", "100000"},
      {"1,00,000", "100000"},
      {"123,456", "123456"},
      {"1,23,456", "123456"},
      {"12,345,678", "12345678"},
      {"12,50", "12"},
      {"1,2345", "1"},
      {"1,234,", "1234"},
      {"12,34,567,", "1234567"},
      {"123,45,678", "123"},
      {"12,345,67", "12"},
      {"1234,567", "1234"},
      {"-1,234.5", "-1234.5"},
      {" 1, 234 ", "1234"},
      {",123", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Delimited(c.selected));
    EXPECT_EQ(Delimited(AmountText(c.selected)), Delimited(c.expected));
  }
}

TEST(AmountText, AParagraphMarkEndsTheAmount) {
  const AmountCase cases[] = {
      {"500\r20", "500"},
      {"\r1234", "0"},
      {"1234.50\r", "1234.5"},
      {"1,234\r,567", "1234"},
      {"1\r,234", "1"},
      {"1E15\r5", "1000000000000000"},
      {"1234567890123456\r7", "1234567890123456"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Delimited(c.selected));
    EXPECT_EQ(Delimited(AmountText(c.selected)), Delimited(c.expected));
  }
}

TEST(AmountText, WritesAmountsOfExponentFormInFullAsWritten) {
  const AmountCase cases[] = {
      {"1000000000000000", "1000000000000000"},
      {"999999999999999.5", "999999999999999.5"},
      {"123456789012345678", "123456789012345678"},
      {"1234567890123456789.120", "1234567890123456789.12"},
      {"0001000000000000000.00", "1000000000000000"},
      {"1E15", "1000000000000000"},
      {"1.5e16", "15000000000000000"},
      {"12345678901234567d2", "12345678901234567"},
      {"1234567890123456789%", "1234567890123456789"},
      {"-1E15", "-1000000000000000"},
      {"0.000000000000000001", "0.000000000000000001"},
      {"1,000,000,000,000,000.75", "1000000000000000.75"},
      {"9,99,99,99,99,99,99,999", "9999999999999999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Delimited(c.selected));
    EXPECT_EQ(Delimited(AmountText(c.selected)), Delimited(c.expected));
  }
}

TEST(AmountText, RaisesWhatTheLeadingNumberRuleRaises) {
  EXPECT_TRUE(vb::testing::RaisesError([] { AmountText("1E400"); }, 6, "Overflow"));
}

// Amounts from a fixed sequence, the same on every run: plain figures of 1 to 20 digits with
// leading zeros now and then and no point, a lone point or 1 to 3 decimals, and every
// fourth one made into something else: blanks, a grouping comma, an exponent, a paragraph
// mark or a letter put in.
std::vector<std::string> SeededSelections() {
  std::vector<std::string> selections;
  std::uint64_t state = 0x243f'6a88'85a3'08d3;
  const auto next = [&] {
    state = state * 6364136223846793005 + 1442695040888963407;
    return state >> 33;
  };
  for (int i = 0; i < 5000; ++i) {
    std::string amount(next() % 3 == 0 ? next() % 3 : 0, '0');
    const std::uint64_t digits = 1 + next() % 20;
    for (std::uint64_t k = 0; k < digits; ++k) amount += static_cast<char>('0' + next() % 10);
    const std::uint64_t decimals = next() % 5;
    if (decimals > 0) amount += '.';
    for (std::uint64_t k = 1; k < decimals; ++k) amount += next() % 4 == 0 ? '0' : '7';
    if (i % 4 == 3) {
      constexpr const char* kInserted[] = {" ", "\t", ",", "E2", "\r", "x", ",000"};
      amount.insert(next() % (amount.size() + 1), kInserted[next() % 7]);
    }
    selections.push_back(amount);
  }
  return selections;
}

// The amount text written into a buffer, plain figures directly, is the one the two rules
// give (or the same error), for every amount and with the buffer kept from one to the next.
TEST(AmountTextInto, GivesTheTextOfTheRulesForEveryAmount) {
  std::vector<std::string> selections = SeededSelections();
  for (const char* edge : {"0",
                           "0.00",
                           "000",
                           "5.",
                           "0.05",
                           "007.50",
                           "10.10",
                           "1234.50",
                           "123456789012345",
                           "12345678901234.5",
                           "123456789012345.6",
                           "999999999999999.99",
                           "1234567890123456.78",
                           "00001000000000000000",
                           ".5",
                           ".",
                           "",
                           "-5",
                           "+5",
                           "1,234.50"}) {
    selections.push_back(edge);
  }
  // The text, or the error raised.
  const auto outcome = [](auto read) {
    try {
      return Delimited(read());
    } catch (const vb::Error& error) {
      return "error " + std::to_string(error.number());
    }
  };
  std::string text;
  for (const std::string& selected : selections) {
    SCOPED_TRACE(Delimited(selected));
    EXPECT_EQ(outcome([&] {
                AmountText(selected, text);
                return text;
              }),
              outcome([&] { return AmountText(selected); }));
  }
}

TEST(HasFiguresInFront, FindsTheFiguresTheLeadingNumberRuleReads) {
  struct Case {
    std::string selected;
    bool figures;
  };
  const Case cases[] = {
      {"0", true},        {"0.00", true},  {"1234.50", true}, {" 12 34", true}, {"\t\n7", true},
      {".5", true},       {". 5", true},   {"-5", true},      {"+ 5", true},    {"&H1F", true},
      {"& h f", true},    {"&O17", true},  {"1,234", true},   {"", false},      {"   ", false},
      {"Rs. 500", false}, {"-", false},    {"+.", false},     {".", false},     {"..5", false},
      {"\r1234", false},  {"&O9", false},  {"&H", false},     {"&17", false},   {"E5", false},
      {"-Rs 5", false},   {"₹500", false}, {"%5", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Delimited(c.selected));
    EXPECT_EQ(HasFiguresInFront(c.selected), c.figures);
  }
}

TEST(HoldsOtherDigits, FindsDecimalDigitsOfEveryOtherScript) {
  struct Case {
    std::string selected;
    bool other;
  };
  const Case cases[] = {
      // Devanagari, Arabic-Indic, Extended Arabic-Indic, fullwidth, Bengali, Thai, the
      // mathematical digits and the segmented ones of the last run.
      {"१५००.२५", true},
      {"١٥٠٠٫٢٥", true},
      {"۱۲", true},
      {"１５００.２５", true},
      {"৯", true},
      {"๙", true},
      {"\U0001D7CE", true},
      {"\U0001FBF9", true},
      {"Rs. 1२", true},
      // The first and the last of a run, and the characters just beside a run.
      {"\u0660", true},
      {"\u0669", true},
      {"\u065F", false},
      {"\u066A", false},
      {"\U0001FBFA", false},
      // Figures, letters and signs of other scripts that are no decimal digits.
      {"1234.50", false},
      {"", false},
      {"₹500", false},
      {"रुपये", false},
      {"Ⅻ", false},
      {"½", false},
      {"\xE0\xA5", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Delimited(c.selected));
    EXPECT_EQ(HoldsOtherDigits(c.selected), c.other);
  }
}

}  // namespace
}  // namespace converter
