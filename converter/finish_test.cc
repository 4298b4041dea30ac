// Finishing the bare words: letter case, the unit of the hundredths and the main unit.
#include "converter/finish.h"

#include <gtest/gtest.h>

#include <string>

#include "vb/text_testing.h"

namespace converter {
namespace {

using vb::testing::Delimited;

TEST(FinishWords, GivesTheWorkedExampleForEachSetting) {
  const std::string words = "one thousand two hundred thirty four and ** fifty  Only";
  struct Case {
    std::string unit1, unit2, kcase, expected;
  };
  const Case cases[] = {
      {" RS. ", " Paise ", "UPPER",
       " RS.  ONE THOUSAND TWO HUNDRED THIRTY FOUR AND  Paise  FIFTY  ONLY"},
      {"Rs", "Paise", "PROPER", "Rs One Thousand Two Hundred Thirty Four And Paise Fifty  Only"},
      {"Rs", "Paise", "lower", "Rs one thousand two hundred thirty four and Paise fifty  only"},
      {" Rs. ", "p", "Title", " Rs.  ONE THOUSAND TWO HUNDRED THIRTY FOUR AND p FIFTY  ONLY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kcase);
    EXPECT_EQ(Delimited(FinishWords(words, c.unit1, c.unit2, c.kcase)), Delimited(c.expected));
  }
}

TEST(ConvertCase, SelectsByTheKeywordInUpperCaseExactly) {
  struct Case {
    std::string keyword, expected;
  };
  const Case cases[] = {
      {"PROPER", "Ab-cd Ef"}, {"Proper", "Ab-cd Ef"}, {"lower", "ab-cd ef"},
      {"UPPER", "AB-CD EF"},  {"", "AB-CD EF"},       {" proper ", "AB-CD EF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Delimited(c.keyword));
    EXPECT_EQ(Delimited(ConvertCase("aB-cD eF", c.keyword)), Delimited(c.expected));
  }
}

TEST(ReplacePlaceholder, ReplacesLeftToRightWithoutOverlap) {
  EXPECT_EQ(Delimited(ReplacePlaceholder("a ** b ***", "₹")), Delimited("a ₹ b ₹*"));
  EXPECT_EQ(Delimited(ReplacePlaceholder("no unit", "₹")), Delimited("no unit"));
}

}  // namespace
}  // namespace converter
