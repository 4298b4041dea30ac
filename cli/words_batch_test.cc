// `orvel words --batch` and `--csv COLUMN` driven in-process with a standard input of the
// test's own: the lines that stay aligned with the input, the errors with their line
// numbers, --strict, the warning for amounts with no figures, the queries answered for
// every line, and CSV records read and written as RFC 4180 has them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/orvel.h"
#include "cli/orvel_testing.h"

namespace cli {
namespace {

using testing::Delimited;
using testing::Outcome;

Outcome OrvelWithInput(const std::vector<std::string>& args, const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  Console console{out, err, nullptr, &in};
  const int status = RunOrvel(args, console, cli::testing::ProgramMachine());
  return {status, out.str(), err.str()};
}

struct BatchCase {
  std::string name;
  std::vector<std::string> args;
  std::string input;
  int status;
  std::string out;
  std::string err;
};

void ExpectEveryCase(const std::vector<BatchCase>& cases) {
  for (const BatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = OrvelWithInput(c.args, c.input);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(Delimited(outcome.out), Delimited(c.out));
    EXPECT_EQ(outcome.err, c.err);
  }
}

constexpr char kZero[] = " RS.    ONLY\n";
constexpr char kNegative[] =
    "error 5: The amount is negative: only amounts of zero or more can be written in words\n";
constexpr char kQuery[] =
    "[More than two decimal positions] Only first two decimal places will be considered.";

std::string Warning(const std::string& line, const std::string& text) {
  return "orvel words: line " + line + ": warning: «" + text +
         "» has no figures in front and reads as 0\n";
}

TEST(WordsBatch, WritesOneLineForEveryLineOfInput) {
  const std::string long_line = "1" + std::string(100'000, ' ') + "2";
  ExpectEveryCase({
      {"plain amounts, CR LF and LF, the last line without a line feed",
       {"words", "--batch"},
       "1234.50\r\n1,23,456.78\n 99 \n7",
       0,
       " RS.  ONE THOUSAND TWO HUNDRED THIRTY FOUR AND  Paise  FIFTY  ONLY\n"
       " RS.  ONE LAKH TWENTY THREE THOUSAND FOUR HUNDRED FIFTY SIX AND  Paise  SEVENTY EIGHT  "
       "ONLY\n"
       " RS.  NINETY NINE  ONLY\n"
       " RS.  SEVEN  ONLY\n",
       ""},
      {"no figures in front: a warning naming the line; 0 and 0.00 are amounts",
       {"words", "--batch"},
       "0\n0.00\nRs. 500\n\n-\n",
       3,
       std::string(kZero) + kZero + kZero + kZero + kZero,
       Warning("3", "Rs. 500") + Warning("4", "") + Warning("5", "-")},
      {"an error gives an empty line and the command fails at the end",
       {"words", "--batch"},
       "1\n-5\n2\n",
       3,
       " RS.  ONE  ONLY\n\n RS.  TWO  ONLY\n",
       std::string("orvel words: line 2: ") + kNegative},
      {"--strict stops at the first error",
       {"words", "--batch", "--strict"},
       "1\n-5\n2\n",
       3,
       " RS.  ONE  ONLY\n",
       std::string("orvel words: line 2: ") + kNegative},
      {"every option of orvel words applies to each line",
       {"words", "--batch", "--international", "--unit1", "Rs", "--unit2", "p", "--case",
        " proper "},
       "1234567.89\n100000\n",
       0,
       "Rs One Million Two Hundred Thirty Four Thousand Five Hundred Sixty Seven And p Eighty "
       "Nine  Only\nRs One Hundred  Thousand   Only\n",
       ""},
      {"--raw, and the query answered by --answer for every line",
       {"words", "--batch", "--raw", "--answer", "cancel"},
       "12.345\n5\n1.999\n",
       3,
       "\nfive\n\n",
       std::string("orvel words: line 1: ") + kQuery + " (answered Cancel)\n" +
           "orvel words: line 3: " + kQuery + " (answered Cancel)\n"},
      {"the query answered OK by default",
       {"words", "--batch"},
       "12.345\n",
       0,
       " RS.  TWELVE AND  Paise  THIRTY FOUR  ONLY\n",
       std::string("orvel words: line 1: ") + kQuery + " (answered OK)\n"},
      {"a line longer than a block of input",
       {"words", "--batch"},
       long_line + "\n3\n",
       0,
       " RS.  TWELVE  ONLY\n RS.  THREE  ONLY\n",
       ""},
      {"an empty input", {"words", "--batch"}, "", 0, "", ""},
  });
}

TEST(WordsBatch, WritesTheWordsIntoANewLastColumnOfACsvFile) {
  ExpectEveryCase({
      {"a named column, its header extended, CR LF kept, fields quoted as they must be",
       {"words", "--csv", "amount", "--unit2", "P,"},
       "name,amount\r\nA,1234.50\r\n\"B, Ltd\",\"12.3\"\r\n\"say \"\"hi\"\"\",5\r\n",
       0,
       "name,amount,words\r\n"
       "A,1234.50,\" RS.  ONE THOUSAND TWO HUNDRED THIRTY FOUR AND P, FIFTY  ONLY\"\r\n"
       "\"B, Ltd\",12.3,\" RS.  TWELVE AND P, THIRTY  ONLY\"\r\n"
       "\"say \"\"hi\"\"\",5, RS.  FIVE  ONLY\r\n",
       ""},
      {"a numbered column; a quoted line break is part of its field; the words always in the "
       "column after the first record's last",
       {"words", "--batch", "--csv", "1"},
       "7,\"two\nlines\"\n8\n",
       0,
       "7,\"two\nlines\", RS.  SEVEN  ONLY\n8,, RS.  EIGHT  ONLY\n",
       ""},
      {"errors give an empty field, named by the line their record starts on",
       {"words", "--csv", "2"},
       "a,1\n\"b\nc\",-5\nd\ne,x\"y\nf,\"2\"z\ng,\"3\n",
       3,
       "a,1, RS.  ONE  ONLY\n\"b\nc\",-5,\nd,,\ne,\"x\"\"y\",\nf,2z,\ng,\"3\n\",\n",
       std::string("orvel words: line 2: ") + kNegative +
           "orvel words: line 4: no column 2 (the record has 1)\n"
           "orvel words: line 5: a double quote inside a field that does not start with one\n"
           "orvel words: line 6: something other than a comma after the closing double quote "
           "of a field\n"
           "orvel words: line 7: a quoted field that the input ends in\n"},
      {"no figures in the column: a warning",
       {"words", "--csv", "2"},
       "a,Rs. 5\n",
       3,
       "a,Rs. 5, RS.    ONLY\n",
       Warning("1", "Rs. 5")},
      {"--strict stops before the record that fails",
       {"words", "--csv", "2", "--strict"},
       "a,1\nb,-5\nc,2\n",
       3,
       "a,1, RS.  ONE  ONLY\n",
       std::string("orvel words: line 2: ") + kNegative},
  });
}

TEST(WordsBatch, TakesEveryKindOfLineEndAndAByteOrderMark) {
  const std::string one = " RS.  ONE  ONLY\n";
  const std::string two = " RS.  TWO  ONLY\n";
  const std::string words_1234 =
      " RS.  ONE THOUSAND TWO HUNDRED THIRTY FOUR AND  Paise  FIFTY  ONLY\n";
  ExpectEveryCase({
      {"a byte-order mark in front of the first amount",
       {"words", "--batch"},
       "\xEF\xBB\xBF"
       "1234.50\n2\n",
       0,
       words_1234 + two,
       ""},
      {"a byte-order mark alone", {"words", "--batch"}, "\xEF\xBB\xBF", 0, "", ""},
      {"a byte-order mark later is part of its line",
       {"words", "--batch"},
       "1\n\xEF\xBB\xBF"
       "2\n",
       3,
       one + " RS.    ONLY\n",
       "orvel words: line 2: warning: «\xEF\xBB\xBF"
       "2» has no figures in front and reads as 0\n"},
      {"carriage returns alone end lines",
       {"words", "--batch"},
       "1\r2\r3.50\r",
       0,
       one + two + " RS.  THREE AND  Paise  FIFTY  ONLY\n",
       ""},
      {"line feeds, carriage returns and both, mixed; an empty line between",
       {"words", "--batch"},
       "1\r\n2\n\r1\r2",
       3,
       one + two + " RS.    ONLY\n" + one + two,
       "orvel words: line 3: warning: «» has no figures in front and reads as 0\n"},
      {"digits of another script are named",
       {"words", "--batch"},
       "१५००.२५\n１２\n12३\n",
       3,
       std::string(kZero) + kZero + " RS.  TWELVE  ONLY\n",
       "orvel words: line 1: warning: «१५००.२५» holds digits that are not 0–9 and reads as 0\n"
       "orvel words: line 2: warning: «１２» holds digits that are not 0–9 and reads as 0\n"
       "orvel words: line 3: warning: «12३» holds digits that are not 0–9 and reads as 12\n"},
      {"a query answered Cancel fails its line and writes the unit and Only",
       {"words", "--batch", "--answer", "cancel"},
       "1\n12.345\n2\n",
       3,
       one + kZero + two,
       std::string("orvel words: line 2: ") + kQuery + " (answered Cancel)\n"},
      {"--strict ends at a line answered Cancel",
       {"words", "--batch", "--answer", "cancel", "--strict"},
       "1\n12.345\n2\n",
       3,
       one,
       std::string("orvel words: line 2: ") + kQuery + " (answered Cancel)\n"},
  });
}

TEST(WordsBatch, ACsvFileOfASpreadsheetIsReadAsItsUserSeesIt) {
  ExpectEveryCase({
      {"the byte-order mark of CSV UTF-8 is not part of the first header",
       {"words", "--csv", "name"},
       "\xEF\xBB\xBF"
       "name,amount\r\n1,2\r\n",
       0,
       "name,amount,words\r\n1,2, RS.  ONE  ONLY\r\n",
       ""},
      {"empty lines, a last one too, are no records",
       {"words", "--csv", "amount"},
       "name,amount\n\nA,1\n\n\nB,2\n\n",
       0,
       "name,amount,words\nA,1, RS.  ONE  ONLY\nB,2, RS.  TWO  ONLY\n",
       ""},
      {"carriage returns alone end records, which are written with line feeds",
       {"words", "--csv", "2"},
       "A,1\rB,2\r",
       0,
       "A,1, RS.  ONE  ONLY\nB,2, RS.  TWO  ONLY\n",
       ""},
      {"a record longer than the header: its words under the words column, a warning, status 1",
       {"words", "--csv", "amount"},
       "name,amount\nA,1,x,y\nB,2\n",
       1,
       "name,amount,words\nA,1, RS.  ONE  ONLY,x,y\nB,2, RS.  TWO  ONLY\n",
       "orvel words: line 2: warning: the record has 4 fields and the first 2; its words are "
       "in column 3, its fields from 3 on after them\n"},
      {"a shorter record is filled up to the words column",
       {"words", "--csv", "name"},
       "amount,name,note\n1,2\n",
       0,
       "amount,name,note,words\n1,2,, RS.  TWO  ONLY\n",
       ""},
      {"the first failing record's status at the end: a ragged one before an error",
       {"words", "--csv", "2"},
       "a,1\nb,2,extra\nc,-5\n",
       1,
       "a,1, RS.  ONE  ONLY\nb,2, RS.  TWO  ONLY,extra\nc,-5,\n",
       "orvel words: line 2: warning: the record has 3 fields and the first 2; its words are "
       "in column 3, its fields from 3 on after them\n"
       "orvel words: line 3: " +
           std::string(kNegative)},
      {"a malformed record is status 2",
       {"words", "--csv", "2"},
       "a,1\nb,x\"y\n",
       2,
       "a,1, RS.  ONE  ONLY\nb,\"x\"\"y\",\n",
       "orvel words: line 2: a double quote inside a field that does not start with one\n"},
      {"a query answered Cancel is status 3 for its record",
       {"words", "--csv", "2", "--answer", "cancel"},
       "a,12.345\n",
       3,
       "a,12.345, RS.    ONLY\n",
       std::string("orvel words: line 1: ") + kQuery + " (answered Cancel)\n"},
  });
}

TEST(WordsBatch, RefusesOptionsThatDoNotFit) {
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"words", "--batch", "5"},
       "orvel words: AMOUNT is read from standard input with --batch and --csv\n"},
      {{"words", "--strict", "5"}, "orvel words: --strict is for --batch and --csv\n"},
      {{"words", "--csv="},
       "orvel words: --csv needs a COLUMN: its number from 1 or its name in the header\n"},
      {{"words", "--csv", "0"}, "orvel words: --csv: no column 0 (columns count from 1)\n"},
      {{"words", "--csv", "total"},
       "orvel words: --csv: the header on line 1 has no column total\n"},
      // One line of words for each amount: a unit text may not break it.
      {{"words", "--batch", "--unit1", "Rs\n"},
       "orvel words: --unit1: a unit text with a line break would break the one line of "
       "words for each amount of --batch\n"},
      {{"words", "--batch", "--unit2", "\rPaise"},
       "orvel words: --unit2: a unit text with a line break would break the one line of "
       "words for each amount of --batch\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Outcome outcome = OrvelWithInput(c.args, "name,amount\n1,2\n");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, c.err);
  }
}

// One amount: the same warning without a line, none for amounts that are 0.
TEST(WordsBatch, OneAmountWithNoFiguresIsWarnedOfToo) {
  const struct {
    std::string amount, err;
    int status;
  } cases[] = {
      {"Rs. 500", "orvel words: warning: «Rs. 500» has no figures in front and reads as 0\n", 3},
      {"0", "", 0},
      {"0.00", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    const Outcome outcome = OrvelWithInput({"words", "--", c.amount}, "");
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, kZero);
    EXPECT_EQ(outcome.err, c.err);
  }
}

}  // namespace
}  // namespace cli
