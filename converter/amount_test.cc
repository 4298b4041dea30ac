// The run's reading of the selected amount: the runtime's rules where they give a plain
// decimal text, digit grouping skipped, exponent forms written out as the user wrote them.
#include "converter/amount.h"

#include <gtest/gtest.h>

#include <string>

#include "vb/error_testing.h"
#include "vb/text_testing.h"

namespace converter {
namespace {

struct AmountCase {
  std::string selected;
  Grouping grouping;
  std::string expected;
};

using vb::testing::Delimited;

TEST(AmountText, ReadsAndWritesByTheRuntimeRules) {
  const AmountCase cases[] = {
      {"1234.50", Grouping::kIndian, "1234.5"},
      {"00100", Grouping::kIndian, "100"},
      {".05", Grouping::kIndian, "0.05"},
      {"12.345", Grouping::kIndian, "12.345"},
      {"", Grouping::kIndian, "0"},
      {"Rs. 500", Grouping::kIndian, "0"},
      {" 12 34 .5", Grouping::kIndian, "1234.5"},
      {"1234.50\r", Grouping::kInternational, "1234.5"},
      {"999999999999999", Grouping::kInternational, "999999999999999"},
      {"12345678901234.56", Grouping::kInternational, "12345678901234.6"},
      {"-5", Grouping::kIndian, "-5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Delimited(c.selected));
    EXPECT_EQ(Delimited(AmountText(c.selected, c.grouping)), Delimited(c.expected));
  }
}

TEST(AmountText, SkipsTheCommasOfAValidGroupingOnly) {
  const AmountCase cases[] = {
      {"1,234.50", Grouping::kIndian, "1234.5"},
      {"1,234.50", Grouping::kInternational, "1234.5"},
      {"1,23,45,678.50", Grouping::kIndian, "12345678.5"},
      {"1,23,45,678.50", Grouping::kInternational, "1"},
      {"12,34,567", Grouping::kIndian, "1234567"},
      {"1,234,567.50", Grouping::kInternational, "1234567.5"},
      {"1,234,567.50", Grouping::kIndian, "1"},
      {"123,456", Grouping::kIndian, "123"},
      {"123,456", Grouping::kInternational, "123456"},
      {"12,50", Grouping::kIndian, "12"},
      {"12,50", Grouping::kInternational, "12"},
      {"1,2345", Grouping::kIndian, "1"},
      {"1,234,", Grouping::kInternational, "1234"},
      {"-1,234.5", Grouping::kIndian, "-1234.5"},
      {" 1, 234 ", Grouping::kIndian, "1234"},
      {",123", Grouping::kIndian, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Delimited(c.selected));
    EXPECT_EQ(Delimited(AmountText(c.selected, c.grouping)), Delimited(c.expected));
  }
}

TEST(AmountText, WritesAmountsOfExponentFormInFullAsWritten) {
  const AmountCase cases[] = {
      {"1000000000000000", Grouping::kInternational, "1000000000000000"},
      {"999999999999999.5", Grouping::kInternational, "999999999999999.5"},
      {"123456789012345678", Grouping::kInternational, "123456789012345678"},
      {"1234567890123456789.120", Grouping::kInternational, "1234567890123456789.12"},
      {"0001000000000000000.00", Grouping::kInternational, "1000000000000000"},
      {"1E15", Grouping::kInternational, "1000000000000000"},
      {"1.5e16", Grouping::kInternational, "15000000000000000"},
      {"12345678901234567d2", Grouping::kInternational, "1234567890123456700"},
      {"-1E15", Grouping::kIndian, "-1000000000000000"},
      {"0.000000000000000001", Grouping::kIndian, "0.000000000000000001"},
      {"1,000,000,000,000,000.75", Grouping::kInternational, "1000000000000000.75"},
      {"9,99,99,99,99,99,99,999", Grouping::kIndian, "9999999999999999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Delimited(c.selected));
    EXPECT_EQ(Delimited(AmountText(c.selected, c.grouping)), Delimited(c.expected));
  }
}

TEST(AmountText, RaisesWhatTheLeadingNumberRuleRaises) {
  EXPECT_TRUE(
      vb::testing::RaisesError([] { AmountText("1E400", Grouping::kIndian); }, 6, "Overflow"));
  EXPECT_TRUE(vb::testing::RaisesError([] { AmountText("50.5%", Grouping::kIndian); }, 13,
                                       "Type mismatch"));
}

}  // namespace
}  // namespace converter
