// How `orvel` reads an amount, the way a user meets it: `orvel words` and `orvel run` on a
// .json document, through both numberings. The leading-number rule (a paragraph mark ends
// the figures, "E" the only exponent letter, type characters only end the number, blanks
// after "&"), digit grouping of either kind, positions counted in characters, and the
// options of `orvel words` taken as a document's settings are.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/orvel_testing.h"
#include "host/memory/code_points.h"

namespace cli {
namespace {

using testing::Delimited;
using testing::Outcome;

enum class Numbering { kIndian, kInternational };
constexpr Numbering kNumberings[] = {Numbering::kIndian, Numbering::kInternational};

const char* Named(Numbering numbering) {
  return numbering == Numbering::kIndian ? "CL_IND_WORDS" : "INTL_WORDS";
}

// The figures and what both numberings write for them.
struct AmountCase {
  std::string figures;
  std::string indian;
  std::string international;
  // The figures have no number in front: `orvel words` warns that they read as 0.
  bool reads_as_zero = false;

  const std::string& written(Numbering numbering) const {
    return numbering == Numbering::kIndian ? indian : international;
  }
};

class AmountReadingTest : public testing::OrvelFolderTest {
 protected:
  Outcome Words(std::vector<std::string> options, const std::string& figures, Numbering numbering) {
    std::vector<std::string> args = {"words"};
    if (numbering == Numbering::kInternational) args.push_back("--international");
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"--", figures});
    return Orvel(args);
  }

  // A run over a document whose text is `text`, with the selection over the characters
  // [start, end), which ends with `status`; the saved document.
  nlohmann::json Run(const std::string& text, std::size_t start, std::size_t end,
                     Numbering numbering, int status = 0) {
    const std::string file = Write(
        "amount.json",
        nlohmann::json{{"text", text}, {"selection", {{"start", start}, {"end", end}}}}.dump());
    std::vector<std::string> args = {"run", file};
    if (numbering == Numbering::kInternational) args.push_back("--international");
    const Outcome outcome = Orvel(args);
    EXPECT_EQ(outcome.status, status) << outcome.err;
    return nlohmann::json::parse(outcome.out);
  }

  // Every case through `orvel words` and through a run that has the figures selected
  // behind a marker, in both numberings: the same words, no message, nothing on standard
  // error but the warning for figures that read as 0, which end with status 3.
  void ExpectWritten(const std::vector<AmountCase>& cases) {
    for (const AmountCase& c : cases) {
      for (const Numbering numbering : kNumberings) {
        SCOPED_TRACE(Delimited(c.figures) + " " + Named(numbering));
        const Outcome words = Words({}, c.figures, numbering);
        EXPECT_EQ(words.status, c.reads_as_zero ? 3 : 0);
        EXPECT_EQ(Delimited(words.out), Delimited(c.written(numbering) + "\n"));
        EXPECT_EQ(words.err, c.reads_as_zero ? "orvel words: warning: «" + c.figures +
                                                   "» has no figures in front and reads as 0\n"
                                             : "");

        const std::size_t length = host::memory::DecodeUtf8(c.figures).size();
        const nlohmann::json saved =
            Run("!@# " + c.figures, 4, 4 + length, numbering, c.reads_as_zero ? 3 : 0);
        EXPECT_EQ(Delimited(saved["text"].get<std::string>()),
                  Delimited(c.written(numbering) + " " + c.figures));
        EXPECT_EQ(saved["messages"], nlohmann::json::array());
      }
    }
  }
};

TEST_F(AmountReadingTest, FiguresAreReadByTheLeadingNumberRule) {
  const std::string crore =
      " RS.  NINETY NINE CRORE NINETY NINE LAKH NINETY NINE THOUSAND NINE HUNDRED NINETY NINE  "
      "ONLY";
  const std::string million =
      " RS.  NINE HUNDRED NINETY NINE MILLION NINE HUNDRED NINETY NINE THOUSAND NINE HUNDRED "
      "NINETY NINE  ONLY";
  const auto both = [](const std::string& figures, const std::string& written) {
    return AmountCase{figures, written, written};
  };
  ExpectWritten({
      // A paragraph mark ends the figures; the ones behind it are not joined to them.
      both("500\r20", " RS.  FIVE HUNDRED   ONLY"),
      {"\r1234", " RS.    ONLY", " RS.    ONLY", true},
      both("12.5\r", " RS.  TWELVE AND  Paise  FIFTY  ONLY"),
      // Blanks, tabs and line feeds are still ignored.
      both(" 12 3\t4\n.5", " RS.  ONE THOUSAND TWO HUNDRED THIRTY FOUR AND  Paise  FIFTY  ONLY"),
      // The exponent letter is E alone.
      both("1D3", " RS.  ONE  ONLY"),
      both("4d7", " RS.  FOUR  ONLY"),
      both("1E3", " RS.  ONE THOUSAND   ONLY"),
      // A type character ends the number and changes nothing.
      {"999999999!", crore, million},
      both("7.7!", " RS.  SEVEN AND  Paise  SEVENTY  ONLY"),
      both("35000%", " RS.  THIRTY FIVE THOUSAND   ONLY"),
      both("50.5%", " RS.  FIFTY AND  Paise  FIFTY  ONLY"),
      both("7.25&", " RS.  SEVEN AND  Paise  TWENTY FIVE  ONLY"),
      both("1.5#", " RS.  ONE AND  Paise  FIFTY  ONLY"),
      both("2.5@", " RS.  TWO AND  Paise  FIFTY  ONLY"),
      // Blanks inside a hexadecimal or octal number are ignored too.
      both("& H1F", " RS.  THIRTY ONE  ONLY"),
      both("& O 17", " RS.  FIFTEEN  ONLY"),
  });
}

TEST_F(AmountReadingTest, BothNumberingsReadBothDigitGroupings) {
  const std::string lakh =
      " RS.  TWELVE LAKH THIRTY FOUR THOUSAND FIVE HUNDRED SIXTY SEVEN AND  Paise  FIFTY  ONLY";
  const std::string million =
      " RS.  ONE MILLION TWO HUNDRED THIRTY FOUR THOUSAND FIVE HUNDRED SIXTY SEVEN AND  Paise  "
      "FIFTY  ONLY";
  const std::string thousands = " RS.  ONE THOUSAND TWO HUNDRED THIRTY FOUR  ONLY";
  ExpectWritten({
      {"1,234,567.50", lakh, million},
      {"12,34,567.50", lakh, million},
      {"100,000", " RS.  ONE LAKH   ONLY", " RS.  ONE HUNDRED  THOUSAND   ONLY"},
      {"1,00,000", " RS.  ONE LAKH   ONLY", " RS.  ONE HUNDRED  THOUSAND   ONLY"},
      // Everything else of the rule stays: a comma that is not part of a valid grouping
      // ends the number, and so does one after it.
      {"12,50", " RS.  TWELVE  ONLY", " RS.  TWELVE  ONLY"},
      {"1,2345", " RS.  ONE  ONLY", " RS.  ONE  ONLY"},
      {"1,234,", thousands, thousands},
  });
}

TEST_F(AmountReadingTest, ABlockCountsItsPositionsInCharacters) {
  std::string unit;
  for (int i = 0; i < 11000; ++i) unit += "€";
  const std::string block = "!@#" + unit + ",Paise,PROPER,!@#";
  for (const Numbering numbering : kNumberings) {
    SCOPED_TRACE(Named(numbering));
    const std::size_t figures = host::memory::DecodeUtf8(block).size() + 1;

    const nlohmann::json saved = Run(block + " 250.50", figures, figures + 6, numbering);

    EXPECT_TRUE(saved["text"] == unit + " Two Hundred Fifty And Paise Fifty  Only 250.50");
    const nlohmann::json variables = {{{"name", "UNIT1"}, {"value", unit}},
                                      {{"name", "UNIT2"}, {"value", "Paise"}},
                                      {{"name", "KCASE"}, {"value", "PROPER"}}};
    EXPECT_TRUE(saved["variables"] == variables);
    EXPECT_EQ(saved["messages"], nlohmann::json::array());
  }
}

TEST_F(AmountReadingTest, TheEnginesCutTheirDigitGroupsAtCharacters) {
  struct Case {
    std::string figures;
    Numbering numbering;
    std::string words;
  };
  const Case cases[] = {
      {"1½", Numbering::kIndian, "one"},
      {"12½", Numbering::kIndian, "one hundred two"},
      {"１２", Numbering::kIndian, ""},
      {"1½", Numbering::kInternational, "one"},
      {"12½", Numbering::kInternational, "one HUNDRED two"},
      {"１２", Numbering::kInternational, ""},
      {"1€000", Numbering::kInternational, "one THOUSAND "},
      {"1.5½", Numbering::kInternational, "one and ** five"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Delimited(c.figures) + " " + Named(c.numbering));
    const Outcome outcome = Words({"--raw"}, c.figures, c.numbering);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(Delimited(outcome.out), Delimited(c.words + "\n"));
    // No HUNDREDS message, no decimals query.
    EXPECT_EQ(outcome.err, "");
  }
}

TEST_F(AmountReadingTest, WordsTakeTheCaseAsADocumentsKeywordIsTaken) {
  struct Case {
    std::string kcase, words;
  };
  const Case cases[] = {
      {"lower", " RS.  twelve and  Paise  fifty  only"},
      {"Proper", " RS.  Twelve And  Paise  Fifty  Only"},
      {"  PROPER ", " RS.  Twelve And  Paise  Fifty  Only"},
      {"LOWER", " RS.  twelve and  Paise  fifty  only"},
      {"Title", " RS.  TWELVE AND  Paise  FIFTY  ONLY"},
      {"", " RS.  TWELVE AND  Paise  FIFTY  ONLY"},
      {"PRO PER", " RS.  TWELVE AND  Paise  FIFTY  ONLY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Delimited(c.kcase));
    for (const Numbering numbering : kNumberings) {
      SCOPED_TRACE(Named(numbering));
      const Outcome outcome = Words({"--case", c.kcase}, "12.50", numbering);
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      EXPECT_EQ(Delimited(outcome.out), Delimited(c.words + "\n"));
    }
  }
}

TEST_F(AmountReadingTest, WordsTakeAnEmptyUnitAfterAnEqualsSign) {
  struct Case {
    std::vector<std::string> options;
    std::string words;
  };
  const Case cases[] = {
      {{"--unit2=", "--raw"}, "twelve and ** fifty"},
      {{"--unit2="}, " RS.  TWELVE AND  FIFTY  ONLY"},
      {{"--unit1="}, " TWELVE AND  Paise  FIFTY  ONLY"},
      {{"--unit1=", "--unit2="}, " TWELVE AND  FIFTY  ONLY"},
      {{"--unit1=", "--case", "lower"}, " twelve and  Paise  fifty  only"},
      {{"--case=", "--unit1=Rs"}, "Rs TWELVE AND  Paise  FIFTY  ONLY"},
      {{"--unit1", "Rs", "--unit2", "Paise"}, "Rs TWELVE AND Paise FIFTY  ONLY"},
      {{"--unit2", ""}, " RS.  TWELVE AND  FIFTY  ONLY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    const Outcome outcome = Words(c.options, "12.50", Numbering::kIndian);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(Delimited(outcome.out), Delimited(c.words + "\n"));
  }
}

TEST_F(AmountReadingTest, WordsWriteNothingOnTheMachine) {
  const std::vector<std::string> calls[] = {
      {"words", "1234.50"},
      {"words", "--international", "1234567.89"},
      {"words", "--raw", "--answer", "cancel", "12.345"},
      {"words", "--", "-5"},
      {"words", "--case", "Proper", "--unit1=", "7"},
  };
  for (const auto& args : calls) {
    SCOPED_TRACE(::testing::PrintToString(args));
    Orvel(args);
    EXPECT_TRUE(std::filesystem::is_empty(store_folder()));
  }
}

}  // namespace
}  // namespace cli
