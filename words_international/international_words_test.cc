// Tests of the international word engine: the words of every kind of amount, blanks and
// mixed letter case included, HUNDREDS and its own messages, the decimals query, the
// eighteen-digit limit, what WRDS holds after each way out, and the errors it raises.
#include "words_international/international_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vb/error_testing.h"
#include "vb/msgbox.h"
#include "vb/text_testing.h"
#include "words_common/word_tables_testing.h"
#include "words_indian/engine_testing.h"

namespace words_international {
namespace {

using vb::testing::RaisesError;

using vb::testing::Delimited;
using words_indian::testing::ExpectEveryCase;
using words_indian::testing::kNegative;
using words_indian::testing::kPreviousWords;
using words_indian::testing::WordsCase;
constexpr char kLimit[] = " CANNOT BE MORE THAN 999QUADRILLION";

class InternationalEngineTest : public ::testing::Test {
 protected:
  InternationalEngineTest() { INIT_ARR(tables_); }

  // Converts the amount with the placeholder "**"; WRDS starts with the words of a last run.
  std::string words(const std::string& amount, const vb::Variant& UNT = std::string("**")) {
    std::string in_words = "left over";
    WRDS_ = kPreviousWords;
    amt_words(tables_, WRDS_, amount, in_words, UNT);
    return in_words;
  }

  // The messages shown so far, each checked to be an OK-only box without a title.
  std::vector<std::string> messages() const {
    for (const auto& record : box_->records()) {
      EXPECT_EQ(record.request.buttons, vb::MsgBoxButtons::kOkOnly) << record.request.prompt;
      EXPECT_FALSE(record.request.title.has_value()) << record.request.prompt;
    }
    return box_->prompts();
  }

  words_common::WordTables tables_;
  std::string WRDS_;
  std::shared_ptr<vb::ScriptedMessageBox> box_ = std::make_shared<vb::ScriptedMessageBox>();
  vb::ScopedMessageBox installed_{box_};
};

TEST_F(InternationalEngineTest, WritesEveryKindOfAmountWithItsBlanks) {
  const std::vector<WordsCase> cases = {
      {"0", ""},
      {"5", "five"},
      {"15", "fifteen"},
      {"21", "twenty one"},
      {"100", "one HUNDRED "},
      {"101", "one HUNDRED one"},
      {"1000", "one THOUSAND "},
      {"12345", "twelve THOUSAND three HUNDRED forty five"},
      {"100000", "one HUNDRED  THOUSAND "},
      {"1000000", "one MILLION "},
      {"1000005", "one MILLION five"},
      {"1234567.89",
       "one MILLION two HUNDRED thirty four THOUSAND five HUNDRED sixty seven and ** eighty "
       "nine"},
      {"12345678.90",
       "twelve MILLION three HUNDRED forty five THOUSAND six HUNDRED seventy eight and ** "
       "ninety"},
      {"1000000000", "one BILLION "},
      {"1000000000000000", "one QUADRILLION "},
      {"999999999999999999",
       "nine HUNDRED ninety nine QUADRILLION nine HUNDRED ninety nine TRILLION nine HUNDRED "
       "ninety nine BILLION nine HUNDRED ninety nine MILLION nine HUNDRED ninety nine THOUSAND "
       "nine HUNDRED ninety nine"},
      {"0.5", "** fifty"},
      {"0.05", "** five"},
      {"100.50", "one HUNDRED  and ** fifty"},
      {"12.345", "twelve and ** thirty four", true},
      {"5.", "five"},
      {"", ""},
      {"000000", ""},
  };
  ExpectEveryCase(
      cases, [this](const std::string& amount) { return words(amount); }, WRDS_, *box_);
}

TEST_F(InternationalEngineTest, JoinsTheUnitAsItsText) {
  EXPECT_EQ(Delimited(words("12.05", std::string("₹ paise"))),
            Delimited("twelve and ₹ paise five"));
  EXPECT_EQ(Delimited(words("12.05", std::int16_t{7})), Delimited("twelve and 7 five"));
  EXPECT_EQ(Delimited(words("0.05", vb::Variant{})), Delimited(" five"));
}

TEST_F(InternationalEngineTest, MoreThanEighteenDigitsGiveTheLimitText) {
  EXPECT_EQ(Delimited(words("1000000000000000000")), Delimited(kLimit));
  EXPECT_EQ(WRDS_, kPreviousWords);
  EXPECT_TRUE(box_->records().empty());
}

TEST_F(InternationalEngineTest, DecimalsQueryComesBeforeTheLimit) {
  // OK: the query, then the limit text, WRDS untouched.
  box_->Answer(vb::MsgBoxResult::kOk);
  EXPECT_EQ(Delimited(words("1000000000000000000.123")), Delimited(kLimit));
  ASSERT_EQ(box_->records().size(), 1u);
  const vb::MsgBoxRequest& request = box_->records()[0].request;
  EXPECT_EQ(request.prompt, "Only first two decimal places will be considered.");
  EXPECT_EQ(request.buttons, vb::MsgBoxButtons::kOkCancel);
  EXPECT_EQ(request.title, "More than two decimal positions");
  EXPECT_EQ(WRDS_, kPreviousWords);

  // Cancel: the query again, and no words at all.
  box_->Answer(vb::MsgBoxResult::kCancel);
  EXPECT_EQ(Delimited(words("1000000000000000000.123")), Delimited(""));
  EXPECT_EQ(box_->records().size(), 2u);
  EXPECT_EQ(WRDS_, kPreviousWords);
}

TEST_F(InternationalEngineTest, DecimalsQueryCancelLeavesNoWordsAndWrdsUntouched) {
  box_->Answer(vb::MsgBoxResult::kCancel);
  EXPECT_EQ(Delimited(words("12.345")), Delimited(""));
  ASSERT_EQ(box_->records().size(), 1u);
  EXPECT_EQ(box_->records()[0].request.buttons, vb::MsgBoxButtons::kOkCancel);
  EXPECT_EQ(WRDS_, kPreviousWords);
}

TEST_F(InternationalEngineTest, NegativeAmountIsRefusedBeforeAnyMessage) {
  for (const std::string amount : {"-5", "-12", " -12", "-1.234"}) {
    SCOPED_TRACE(Delimited(amount));
    std::string in_words = "left over";
    WRDS_ = kPreviousWords;
    EXPECT_TRUE(RaisesError([&] { amt_words(tables_, WRDS_, amount, in_words, std::string("**")); },
                            5, kNegative));
    EXPECT_EQ(in_words, "");
    EXPECT_EQ(WRDS_, kPreviousWords);
  }
  EXPECT_TRUE(box_->records().empty());
}

TEST_F(InternationalEngineTest, GroupHundredsCannotConvertIsShownAndLeftOut) {
  // The thousand group holds a letter in its hundreds place; the million group goes on.
  EXPECT_EQ(Delimited(words("1a23456")), Delimited("one MILLION four HUNDRED fifty six"));
  EXPECT_EQ(messages(),
            std::vector<std::string>{"ERROR IN ROUTINE HUNDREDS. ERROR IS ...Type mismatch"});

  // Two such groups: one message each, units first.
  EXPECT_EQ(Delimited(words("a231-5")), Delimited(""));
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "ERROR IN ROUTINE HUNDREDS. ERROR IS ...Type mismatch",
                            "ERROR IN ROUTINE HUNDREDS. ERROR IS ...Subscript out of range",
                            "ERROR IN ROUTINE HUNDREDS. ERROR IS ...Type mismatch",
                        }));
  EXPECT_EQ(Delimited(WRDS_), Delimited(""));
}

TEST_F(InternationalEngineTest, CutsItsGroupsAtCharactersNotBytes) {
  std::string nineteen;
  for (int i = 0; i < 19; ++i) nineteen += "１";
  const std::vector<WordsCase> cases = {
      {"１２", ""},
      {"1½", "one"},
      {"12½", "one HUNDRED two"},
      {"1€000", "one THOUSAND "},
      {"1.5½", "one and ** five"},
      {"1.5½½", "one and ** five", true},
      {"0000000000000000１２", ""},  // eighteen characters
  };
  ExpectEveryCase(
      cases, [this](const std::string& amount) { return words(amount); }, WRDS_, *box_);
  EXPECT_EQ(Delimited(words(nineteen)), Delimited(kLimit));
  // Every message the cases showed was the decimals query.
  for (const auto& record : box_->records()) {
    EXPECT_EQ(record.request.title, "More than two decimal positions");
  }
}

TEST_F(InternationalEngineTest, HundredsCountsCharactersNotBytes) {
  EXPECT_EQ(Delimited(HUNDREDS(tables_, "1½5")), Delimited("one HUNDRED "));
  EXPECT_EQ(Delimited(HUNDREDS(tables_, " 7½")), Delimited("seven"));
  EXPECT_TRUE(box_->records().empty());

  EXPECT_EQ(Delimited(HUNDREDS(tables_, "€12")), Delimited(""));
  EXPECT_EQ(Delimited(HUNDREDS(tables_, "1€€€")), Delimited("ERROR "));
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "ERROR IN ROUTINE HUNDREDS. ERROR IS ...Type mismatch",
                            " HUNDREDS ROUTINE RECEIVED A NUMBER > 3 DIGITS. NUMBER is ..'1€€€'..",
                        }));
}

TEST_F(InternationalEngineTest, HundredthsThatAreNoTableIndexRaise) {
  std::string in_words = "left over";
  WRDS_ = kPreviousWords;
  EXPECT_TRUE(RaisesError([&] { amt_words(tables_, WRDS_, "5.-5", in_words, std::string("**")); },
                          9, "Subscript out of range"));
  EXPECT_EQ(in_words, "");
  EXPECT_EQ(WRDS_, kPreviousWords);
  EXPECT_TRUE(box_->records().empty());
}

TEST_F(InternationalEngineTest, HundredsWritesAGroupOfThree) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"123", "one HUNDRED twenty three"},
      {"100", "one HUNDRED "},
      {"120", "one HUNDRED twenty"},
      {"005", "five"},
      {"000", ""},
      {"", ""},
      {"7", "seven"},
      {" 7 ", "seven"},
  };
  for (const auto& [RUPE, expected] : cases) {
    SCOPED_TRACE(Delimited(RUPE));
    EXPECT_EQ(Delimited(HUNDREDS(tables_, RUPE)), Delimited(expected));
  }
  EXPECT_TRUE(box_->records().empty());
}

TEST_F(InternationalEngineTest, HundredsRefusesMoreThanThreeCharacters) {
  EXPECT_EQ(Delimited(HUNDREDS(tables_, "1234")), Delimited("ERROR "));
  EXPECT_EQ(messages(),
            std::vector<std::string>{
                " HUNDREDS ROUTINE RECEIVED A NUMBER > 3 DIGITS. NUMBER is ..'1234'.."});
}

TEST_F(InternationalEngineTest, HundredsTrapsItsOwnErrors) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a12", "ERROR IN ROUTINE HUNDREDS. ERROR IS ...Type mismatch"},
      {"-12", "ERROR IN ROUTINE HUNDREDS. ERROR IS ...Type mismatch"},
      {"1-5", "ERROR IN ROUTINE HUNDREDS. ERROR IS ...Subscript out of range"},
  };
  for (const auto& [RUPE, message] : cases) {
    SCOPED_TRACE(Delimited(RUPE));
    const std::size_t shown_before = box_->records().size();
    EXPECT_EQ(Delimited(HUNDREDS(tables_, RUPE)), Delimited(""));
    ASSERT_EQ(box_->records().size(), shown_before + 1);
    EXPECT_EQ(messages().back(), message);
  }
}

// Amounts of plain figures are written from the prebuilt two-digit texts; tables without
// them compose the words group by group. Both must give the same words for every digit
// count up to the limit and past it, zero groups, leading zeros, zero to two decimals, and
// texts that are not plain.
TEST_F(InternationalEngineTest, PrebuiltTextsGiveTheWordsTheTablesCompose) {
  words_common::WordTables composed = tables_;
  words_common::testing::WordTablesAccess::Unmark(composed);
  std::vector<std::string> amounts = {"",
                                      ".",
                                      "5.",
                                      ".5",
                                      ".05",
                                      "0",
                                      "000",
                                      "0.00",
                                      "000000000000000001",
                                      "1000000000000000000.5",
                                      "12.345",
                                      "12a",
                                      "1 2",
                                      "+5",
                                      "999000000000000000"};
  for (std::string& amount : words_indian::testing::SeededAmounts(18)) {
    amounts.push_back(std::move(amount));
  }
  for (const std::string& amount : amounts) {
    SCOPED_TRACE(Delimited(amount));
    std::string prebuilt_words = "left over";
    std::string composed_words = "left over";
    std::string composed_WRDS = kPreviousWords;
    WRDS_ = kPreviousWords;
    const std::size_t before = box_->records().size();
    amt_words(tables_, WRDS_, amount, prebuilt_words, std::string("**"));
    const std::size_t between = box_->records().size();
    amt_words(composed, composed_WRDS, amount, composed_words, std::string("**"));
    EXPECT_EQ(Delimited(prebuilt_words), Delimited(composed_words));
    EXPECT_EQ(Delimited(WRDS_), Delimited(composed_WRDS));
    // The same messages, each once per call.
    const std::vector<std::string> prompts = box_->prompts();
    EXPECT_EQ(std::vector<std::string>(prompts.begin() + before, prompts.begin() + between),
              std::vector<std::string>(prompts.begin() + between, prompts.end()));
  }
}

TEST_F(InternationalEngineTest, EachOfManyAmountsReadAheadHasTheWordsOfOneAtATime) {
  std::string WRDS;
  std::string in_words;
  const vb::Variant UNT = std::string("**");
  words_indian::testing::ExpectEachAsOneAtATime(
      [&](std::span<const std::string* const> amounts, const auto& take) {
        amt_words_each(tables_, WRDS, amounts, in_words, UNT, take);
      },
      [&](const std::string& amount) { return words(amount); });
}

TEST_F(InternationalEngineTest, TwoDigitsGivesNothingForZero) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"0", ""}, {"00", ""}, {"", ""}, {"7", "seven"}, {"40", "forty"}, {"21", "twenty one"},
  };
  for (const auto& [g, expected] : cases) {
    SCOPED_TRACE(Delimited(g));
    EXPECT_EQ(Delimited(TWO_DIGITS(tables_, g)), Delimited(expected));
  }
  EXPECT_TRUE(RaisesError([&] { TWO_DIGITS(tables_, "-5"); }, 9, "Subscript out of range"));
}

}  // namespace
}  // namespace words_international
