// Tests of the Indian word engine: the words of every kind of amount, blanks included, the
// decimals query, what WRDS holds after each way out, the errors it raises, and the crore
// group of amounts of ten or more digits.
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
#include "words_indian/indian_words.h"

namespace words_indian {
namespace {

using vb::testing::RaisesError;

using vb::testing::Delimited;
using words_indian::testing::ExpectEveryCase;
using words_indian::testing::kNegative;
using words_indian::testing::kPreviousWords;
using words_indian::testing::WordsCase;

class IndianEngineTest : public ::testing::Test {
 protected:
  IndianEngineTest() { INIT_ARR(tables_); }

  // Converts the amount with the placeholder "**"; WRDS starts with the words of a last run.
  std::string words(const std::string& amount) {
    std::string in_words = "left over";
    WRDS_ = kPreviousWords;
    amt_words(tables_, WRDS_, amount, in_words, "**");
    return in_words;
  }

  words_common::WordTables tables_;
  std::string WRDS_;
  std::shared_ptr<vb::ScriptedMessageBox> box_ = std::make_shared<vb::ScriptedMessageBox>();
  vb::ScopedMessageBox installed_{box_};
};

TEST_F(IndianEngineTest, WritesEveryKindOfAmountWithItsBlanks) {
  const std::vector<WordsCase> cases = {
      {"0", ""},
      {"5", "five"},
      {"10", "ten"},
      {"15", "fifteen"},
      {"20", "twenty"},
      {"21", "twenty one"},
      {"100", "one hundred "},
      {"101", "one hundred one"},
      {"110", "one hundred ten"},
      {"1000", "one thousand "},
      {"12345", "twelve thousand three hundred forty five"},
      {"100000", "one lakh "},
      {"1000000", "ten lakh "},
      {"10000000", "one crore "},
      {"10000001", "one crore one"},
      {"999999999",
       "ninety nine crore ninety nine lakh ninety nine thousand nine hundred ninety nine"},
      {"12345678.90",
       "one crore twenty three lakh forty five thousand six hundred seventy eight and ** ninety"},
      {"12345678.9",
       "one crore twenty three lakh forty five thousand six hundred seventy eight and ** ninety"},
      {"0.5", " ** fifty"},
      {"0.05", " ** five"},
      {"12.05", "twelve and ** five"},
      {"100.50", "one hundred  and ** fifty"},
      {"12.345", "twelve and ** thirty four", true},
      {"1.005", "one", true},
      {"5.", "five"},
      {"", ""},
      {".", ""},
      {".25", " ** twenty five"},
  };
  ExpectEveryCase(
      cases, [this](const std::string& amount) { return words(amount); }, WRDS_, *box_);
}

TEST_F(IndianEngineTest, JoinsTheUnitTextAsGiven) {
  std::string in_words;
  amt_words(tables_, WRDS_, "12.05", in_words, "₹ paise");
  EXPECT_EQ(Delimited(in_words), Delimited("twelve and ₹ paise five"));
}

TEST_F(IndianEngineTest, DecimalsQueryOkKeepsTheFirstTwoDecimals) {
  // The query is asked once, with its own title and both buttons.
  box_->Answer(vb::MsgBoxResult::kOk);
  EXPECT_EQ(Delimited(words("12.345")), Delimited("twelve and ** thirty four"));
  ASSERT_EQ(box_->records().size(), 1u);
  const vb::MsgBoxRequest& request = box_->records()[0].request;
  EXPECT_EQ(request.prompt, "Only first two decimal places will be considered.");
  EXPECT_EQ(request.buttons, vb::MsgBoxButtons::kOkCancel);
  EXPECT_EQ(request.title, "More than two decimal positions");
  EXPECT_EQ(Delimited(WRDS_), Delimited("twelve and ** thirty four"));
}

TEST_F(IndianEngineTest, DecimalsQueryCancelLeavesNoWordsAndWrdsUntouched) {
  box_->Answer(vb::MsgBoxResult::kCancel);
  EXPECT_EQ(Delimited(words("12.345")), Delimited(""));
  ASSERT_EQ(box_->records().size(), 1u);
  EXPECT_EQ(box_->records()[0].request.title, "More than two decimal positions");
  EXPECT_EQ(WRDS_, kPreviousWords);
}

TEST_F(IndianEngineTest, NegativeAmountIsRefusedBeforeAnyQuery) {
  for (const std::string amount : {"-5", "-12", " -12", "-1.234", "-0"}) {
    SCOPED_TRACE(Delimited(amount));
    std::string in_words = "left over";
    WRDS_ = kPreviousWords;
    EXPECT_TRUE(
        RaisesError([&] { amt_words(tables_, WRDS_, amount, in_words, "**"); }, 5, kNegative));
    EXPECT_EQ(in_words, "");
    EXPECT_EQ(WRDS_, kPreviousWords);
  }
  EXPECT_TRUE(box_->records().empty());
}

TEST_F(IndianEngineTest, GroupThatIsNoTableIndexRaisesSubscriptOutOfRange) {
  // A sign inside a group (last-two, hundredths) and a plus sign in front, which reads as a
  // sign of the last-two group.
  for (const std::string amount : {"1-5", "5.-5", "+-5", "1-5000"}) {
    SCOPED_TRACE(Delimited(amount));
    std::string in_words = "left over";
    WRDS_ = kPreviousWords;
    EXPECT_TRUE(RaisesError([&] { amt_words(tables_, WRDS_, amount, in_words, "**"); }, 9,
                            "Subscript out of range"));
    EXPECT_EQ(in_words, "");
    EXPECT_EQ(WRDS_, kPreviousWords);
  }
}

TEST_F(IndianEngineTest, PointBeyondPosition32767Overflows) {
  // A point at position 32,767 is still a 16-bit position.
  EXPECT_EQ(Delimited(words(std::string(32766, '0') + ".5")), Delimited(" ** fifty"));

  std::string in_words;
  WRDS_ = kPreviousWords;
  const std::string amount = std::string(32767, '0') + ".5";
  EXPECT_TRUE(
      RaisesError([&] { amt_words(tables_, WRDS_, amount, in_words, "**"); }, 6, "Overflow"));
  EXPECT_EQ(WRDS_, kPreviousWords);
}

TEST_F(IndianEngineTest, CutsItsGroupsAtCharactersNotBytes) {
  const std::vector<WordsCase> cases = {
      {"1½", "one"},
      {"12½", "one hundred two"},
      {"१२", ""},
      {"１２", ""},
      {"1½½½½½½½½", "one crore "},
      // Two characters after the point ask nothing, however many bytes they take.
      {"1.5½", "one and ** five"},
      {"1.½", "one"},
      {"1.5½½", "one and ** five", true},
  };
  ExpectEveryCase(
      cases, [this](const std::string& amount) { return words(amount); }, WRDS_, *box_);
}

TEST_F(IndianEngineTest, PointPositionCountsCharacters) {
  std::string euros;
  for (int i = 0; i < 32766; ++i) euros += "€";
  EXPECT_EQ(Delimited(words(euros + ".5")), Delimited(" ** fifty"));

  std::string in_words;
  WRDS_ = kPreviousWords;
  const std::string amount = euros + "€.5";
  EXPECT_TRUE(
      RaisesError([&] { amt_words(tables_, WRDS_, amount, in_words, "**"); }, 6, "Overflow"));
  EXPECT_EQ(WRDS_, kPreviousWords);
}

TEST_F(IndianEngineTest, LongAmountHasACroreGroupOfAllLeadingDigits) {
  const std::vector<WordsCase> cases = {
      {"1234567890",
       "one hundred twenty three crore forty five lakh sixty seven thousand eight hundred "
       "ninety"},
      {"123456789012",
       "twelve thousand three hundred forty five crore sixty seven lakh eighty nine thousand "
       "twelve"},
      // A crore group of eight or more digits has a crore group of its own.
      {"123456789012345678",
       "one thousand two hundred thirty four crore fifty six lakh seventy eight thousand nine "
       "hundred one crore twenty three lakh forty five thousand six hundred seventy eight"},
      // The joiner that ends a crore group keeps its blank before " crore ".
      {"1000000000", "one hundred  crore "},
      {"1000000000000", "one lakh  crore "},
      {"100000000000000", "one crore  crore "},
      {"1000000000.50", "one hundred  crore  and ** fifty"},
      // A crore group of zeros is left out like any zero group.
      {"0000000001234567", "twelve lakh thirty four thousand five hundred sixty seven"},
      {"00000000000", ""},
  };
  for (const WordsCase& c : cases) {
    SCOPED_TRACE(Delimited(c.amount));
    EXPECT_EQ(Delimited(words(c.amount)), Delimited(c.expected));
    EXPECT_EQ(Delimited(WRDS_), Delimited(c.expected));
  }
}

TEST_F(IndianEngineTest, CroreGroupTooLargeForANumberOverflows) {
  std::string in_words;
  WRDS_ = kPreviousWords;
  const std::string amount = "1" + std::string(400, '0');
  EXPECT_TRUE(
      RaisesError([&] { amt_words(tables_, WRDS_, amount, in_words, "**"); }, 6, "Overflow"));
  EXPECT_EQ(WRDS_, kPreviousWords);
}

TEST_F(IndianEngineTest, TwoDigitsReadsTheValueOfItsText) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"0", " "},      {"00", " "},          {"", " "},
      {"7", "seven"},  {"07", "seven"},      {"19", "nineteen"},
      {"40", "forty"}, {"21", "twenty one"}, {"99", "ninety nine"},
  };
  for (const auto& [g, expected] : cases) {
    SCOPED_TRACE(Delimited(g));
    EXPECT_EQ(Delimited(TWO_DIGITS(tables_, g)), Delimited(expected));
  }
}

TEST_F(IndianEngineTest, TwoDigitsRaisesForAnIndexOutsideTheTables) {
  // A negative value, and a value of 20 or more whose first character is no tens slot.
  for (const std::string g : {"-5", "-1", "123"}) {
    SCOPED_TRACE(Delimited(g));
    EXPECT_TRUE(RaisesError([&] { TWO_DIGITS(tables_, g); }, 9, "Subscript out of range"));
  }
}

// Amounts of plain figures are written from the prebuilt two-digit texts; tables without
// them compose the words from ONES_ARR and TENS_ARR. Both must give the same words for
// every kind of plain amount: each digit count, zero groups, leading zeros, no decimals,
// one or two, a lone point, and texts just too long or not plain at all.
TEST_F(IndianEngineTest, PrebuiltTextsGiveTheWordsTheTablesCompose) {
  words_common::WordTables composed = tables_;
  words_common::testing::WordTablesAccess::Unmark(composed);
  std::vector<std::string> amounts = {
      "", ".", "5.", ".5", ".05", "0", "00", "0.00", "007", "1000000000", "123456789.123", "12a",
      "1 2", "+5", "99999999.99", "100000000", "0000000001.5",
      // Crore of crore: levels of zeros inside, the most digits the value holds, one more.
      "100000000000000", "100000000000000.01", "10000000000000000", "1000000000000000000",
      "9999999999999999999.99", "10000000000000000000", "0000000000000000001",
      "00000000000000000001", "12345678901234567.8", "1000000010000000"};
  for (std::string& amount : words_indian::testing::SeededAmounts(9)) {
    amounts.push_back(std::move(amount));
  }
  for (std::string& amount : words_indian::testing::SeededAmounts(20)) {
    amounts.push_back(std::move(amount));
  }
  for (const std::string& amount : amounts) {
    SCOPED_TRACE(Delimited(amount));
    std::string prebuilt_words = "left over";
    std::string composed_words = "left over";
    std::string composed_WRDS = kPreviousWords;
    WRDS_ = kPreviousWords;
    amt_words(tables_, WRDS_, amount, prebuilt_words, "**");
    amt_words(composed, composed_WRDS, amount, composed_words, "**");
    EXPECT_EQ(Delimited(prebuilt_words), Delimited(composed_words));
    EXPECT_EQ(Delimited(WRDS_), Delimited(composed_WRDS));
  }
}

// in_words is emptied before the amount or the unit is read, so an amount or a unit given
// as in_words itself reads as the empty text.
TEST_F(IndianEngineTest, InWordsGivenAsTheAmountOrUnitIsEmptiedFirst) {
  std::string in_words = "5.25";
  WRDS_ = kPreviousWords;
  amt_words(tables_, WRDS_, in_words, in_words, "**");
  EXPECT_EQ(Delimited(in_words), Delimited(""));
  EXPECT_EQ(Delimited(WRDS_), Delimited(""));

  in_words = "**";
  amt_words(tables_, WRDS_, "7.25", in_words, in_words);
  EXPECT_EQ(Delimited(in_words), Delimited("seven and  twenty five"));
  EXPECT_EQ(Delimited(WRDS_), Delimited("seven and  twenty five"));
}

TEST_F(IndianEngineTest, EachOfManyAmountsReadAheadHasTheWordsOfOneAtATime) {
  std::string WRDS;
  std::string in_words;
  const std::string unt = "**";
  testing::ExpectEachAsOneAtATime(
      [&](std::span<const std::string* const> amounts, const auto& take) {
        amt_words_each(tables_, WRDS, amounts, in_words, unt, take);
      },
      [&](const std::string& amount) { return words(amount); });
}

TEST(InitArr, FillsNewTablesAndLeavesSlot20AsItIs) {
  words_common::WordTables tables;
  words_common::testing::WordTablesAccess::OnesSlot(tables, 20) = "kept";
  INIT_ARR(tables);
  EXPECT_TRUE(tables.filled());
  EXPECT_EQ(tables.ONES_ARR()[20], "kept");
  EXPECT_EQ(Delimited(tables.ONES_ARR()[0]), Delimited(" "));
  EXPECT_EQ(tables.ONES_ARR()[19], "nineteen");
  EXPECT_EQ(tables.TENS_ARR()[9], "ninety");
}

// Tables that are not marked filled are filled again, whatever their slots hold.
TEST(InitArr, RefillsTablesNotMarkedFilled) {
  words_common::WordTables tables;
  INIT_ARR(tables);
  words_common::testing::WordTablesAccess::Unmark(tables);
  words_common::testing::WordTablesAccess::OnesSlot(tables, 7) = "changed";
  INIT_ARR(tables);
  EXPECT_EQ(tables.ONES_ARR()[7], "seven");
}

}  // namespace
}  // namespace words_indian
