// Finishing the bare words: letter case, the unit of the hundredths and the main unit.
#include "converter/finish.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "converter/finish_testing.h"
#include "converter/messages.h"
#include "vb/text_testing.h"

namespace converter {
namespace {

using testing::ConvertCase;
using testing::ReplacePlaceholder;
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

// The finishing the steps name one after another: the case converted, the placeholder
// replaced, the unit in front.
std::string Composed(const std::string& words, const std::string& unit1, const std::string& unit2,
                     const std::string& kcase) {
  return unit1 + " " + ReplacePlaceholder(ConvertCase(words, kcase), unit2);
}

// Word texts of every length from 0 to about 120 bytes, from a fixed sequence: words in
// either case, blanks, tabs and paragraph marks, "*" alone, in pairs and in threes,
// non-ASCII letters and digits.
std::vector<std::string> SeededWords() {
  constexpr const char* kPieces[] = {"one",  "Hundred", "THIRTY", " ",  "  ", "**", "*",
                                     "***",  "and",     "\t",     "\r", "é",  "₹",  "z{",
                                     "@AZ[", "`az",     "-x",     "9",  "\v", "ÀÉ"};
  std::vector<std::string> words;
  std::uint64_t state = 0x1319'8a2e'0370'7344;
  for (int i = 0; i < 2000; ++i) {
    std::string text;
    const std::size_t length = static_cast<std::size_t>(i % 120);
    while (text.size() < length) {
      state = state * 6364136223846793005 + 1442695040888963407;
      text += kPieces[(state >> 33) % (sizeof kPieces / sizeof *kPieces)];
    }
    words.push_back(text);
  }
  return words;
}

// Finishing into a kept buffer gives, byte for byte, the words the steps give one after
// another, for every keyword and units with blanks, non-ASCII letters and "*" of their own.
TEST(FinishWordsInto, GivesTheWordsOfTheStepsOneAfterAnother) {
  const std::string kcases[] = {"UPPER", "upper", "PROPER", "Proper",  "LOWER",
                                "lower", "",      "Title",  " proper", "LOWER "};
  const std::pair<std::string, std::string> units[] = {
      {" RS. ", " Paise "}, {"", ""}, {"₹", "पैसे"}, {"Rs**", "**"}, {"a*", "*b"}};
  std::string finished;
  std::string bare_finished;
  for (const std::string& words : SeededWords()) {
    for (const std::string& kcase : kcases) {
      for (const auto& [unit1, unit2] : units) {
        SCOPED_TRACE(Delimited(words) + " " + Delimited(kcase) + " " + Delimited(unit2));
        const std::string with_only = words + std::string(kOnly);
        FinishWords(with_only, unit1, unit2, kcase, finished);
        ASSERT_EQ(Delimited(finished), Delimited(Composed(with_only, unit1, unit2, kcase)));
        FinishBareWords(words, unit1, unit2, kcase, bare_finished);
        ASSERT_EQ(Delimited(bare_finished), Delimited(finished));
      }
    }
  }
}

}  // namespace
}  // namespace converter
