// The worked examples of each numbering through its run: vek of CL_IND_WORDS and veki of
// INTL_WORDS on the same documents, with both digit groupings and, for the
// international numbering, amounts of up to eighteen integer digits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter_tests/converter_testing.h"

namespace converter::testing {
namespace {

using host::memory::DocumentData;
using host::memory::VariableData;

// Checks the words that the Indian and the international run write for the same figures. The tests
// are tables: each row goes through Written, which opens a fresh document holding a marker and the
// selected figures, runs one converter on it, closes it and returns what now stands where the
// marker was. That text is compared with the row's wording to the last space, so a change of
// spacing in either run shows up here as well as a wrong word.
class WorkedExamplesTest : public DocumentTest {
 protected:
  // The text written at a single marker for the selected figures, through vek or veki.
  template <class C>
  std::string Written(const std::string& figures, std::vector<VariableData> variables = {}) {
    // The bar parts the marker from the figures. For "250" the document starts as "!@#|250" and
    // should end as " RS.  TWO HUNDRED FIFTY  ONLY|250", so all before the bar is the run's
    // output.
    DocumentData data = WithSelection("!@#|" + figures, figures);
    data.variables = std::move(variables);
    Open(data);
    auto converter = New<typename C::Class>();
    C::Run(*converter);
    const std::string text = this->text();
    // The run must leave the selected figures as they were. A mismatch is recorded without leaving
    // the function, so Close still runs before the next row opens its document.
    EXPECT_EQ(Delimited(selected()), Delimited(figures));
    Close();
    // The last bar is the separator, as no row has a bar in its figures.
    const auto bar = text.rfind('|');
    // Without a bar the whole text comes back inside a message that matches no expected wording,
    // so the failure shows what the run left.
    return bar == std::string::npos ? "(no bar in «" + text + "»)" : text.substr(0, bar);
  }
};

struct Example {
  std::string figures;
  // Either empty or three entries with KCASE last, since the trace in the first test reads the
  // third one's value.
  std::vector<VariableData> variables;
  std::string indian;
  std::string international;
};

TEST_F(WorkedExamplesTest, BothRunsWriteTheirWords) {
  const std::vector<VariableData> proper = {
      {"UNIT1", "Rs"}, {"UNIT2", "Paise"}, {"KCASE", "PROPER"}};
  // KCASE changes the number words, "and" and "only", but the unit names stay as given: "Rs" and
  // "Paise" keep their capitals under "lower".
  const std::vector<VariableData> lower = {{"UNIT1", "Rs"}, {"UNIT2", "Paise"}, {"KCASE", "lower"}};
  // Below a lakh the two runs agree except for "0.50", where the Indian one leaves four spaces
  // before "Paise" and the international one three. In " 12 34 .5" the spaces drop out and the
  // single decimal digit counts as tenths, giving fifty.
  const Example examples[] = {
      {"1234.50",
       {},
       " RS.  ONE THOUSAND TWO HUNDRED THIRTY FOUR AND  Paise  FIFTY  ONLY",
       " RS.  ONE THOUSAND TWO HUNDRED THIRTY FOUR AND  Paise  FIFTY  ONLY"},
      {"1234.50", proper, "Rs One Thousand Two Hundred Thirty Four And Paise Fifty  Only",
       "Rs One Thousand Two Hundred Thirty Four And Paise Fifty  Only"},
      {"1234.50", lower, "Rs one thousand two hundred thirty four and Paise fifty  only",
       "Rs one thousand two hundred thirty four and Paise fifty  only"},
      {"1234567.89",
       {},
       " RS.  TWELVE LAKH THIRTY FOUR THOUSAND FIVE HUNDRED SIXTY SEVEN AND  Paise  EIGHTY NINE "
       " ONLY",
       " RS.  ONE MILLION TWO HUNDRED THIRTY FOUR THOUSAND FIVE HUNDRED SIXTY SEVEN AND  Paise  "
       "EIGHTY NINE  ONLY"},
      {"250", {}, " RS.  TWO HUNDRED FIFTY  ONLY", " RS.  TWO HUNDRED FIFTY  ONLY"},
      {"0.50", {}, " RS.    Paise  FIFTY  ONLY", " RS.   Paise  FIFTY  ONLY"},
      {"1234567",
       {},
       " RS.  TWELVE LAKH THIRTY FOUR THOUSAND FIVE HUNDRED SIXTY SEVEN  ONLY",
       " RS.  ONE MILLION TWO HUNDRED THIRTY FOUR THOUSAND FIVE HUNDRED SIXTY SEVEN  ONLY"},
      {"1234567", proper, "Rs Twelve Lakh Thirty Four Thousand Five Hundred Sixty Seven  Only",
       "Rs One Million Two Hundred Thirty Four Thousand Five Hundred Sixty Seven  Only"},
      {" 12 34 .5",
       {},
       " RS.  ONE THOUSAND TWO HUNDRED THIRTY FOUR AND  Paise  FIFTY  ONLY",
       " RS.  ONE THOUSAND TWO HUNDRED THIRTY FOUR AND  Paise  FIFTY  ONLY"},
  };
  for (const auto& e : examples) {
    SCOPED_TRACE(Delimited(e.figures) + (e.variables.empty() ? "" : " " + e.variables[2].value));
    EXPECT_EQ(Delimited(Written<IndianClass>(e.figures, e.variables)), Delimited(e.indian));
    EXPECT_EQ(Delimited(Written<InternationalClass>(e.figures, e.variables)),
              Delimited(e.international));
  }
}

TEST_F(WorkedExamplesTest, BothRunsReadBothDigitGroupings) {
  const std::string crore =
      "ONE CRORE TWENTY THREE LAKH FORTY FIVE THOUSAND SIX HUNDRED SEVENTY EIGHT AND  Paise  "
      "FIFTY  ONLY";
  const std::string lakh =
      "TWELVE LAKH THIRTY FOUR THOUSAND FIVE HUNDRED SIXTY SEVEN AND  Paise  FIFTY  ONLY";
  const std::string million =
      "ONE MILLION TWO HUNDRED THIRTY FOUR THOUSAND FIVE HUNDRED SIXTY SEVEN AND  Paise  FIFTY "
      " ONLY";
  // Grouping doesn't choose the numbering: "100,000" and "1,00,000" are both one lakh to the
  // Indian run. A comma followed by a group that fits neither style ends the number, so "12,50" is
  // twelve and "1,2345" is one, while the trailing comma of "1,234," is ignored.
  const Example examples[] = {
      {"1,23,45,678.50",
       {},
       " RS.  " + crore,
       " RS.  TWELVE MILLION THREE HUNDRED FORTY FIVE THOUSAND SIX HUNDRED SEVENTY EIGHT AND  "
       "Paise  FIFTY  ONLY"},
      {"1,234,567.50", {}, " RS.  " + lakh, " RS.  " + million},
      {"12,34,567.50", {}, " RS.  " + lakh, " RS.  " + million},
      {"100,000", {}, " RS.  ONE LAKH   ONLY", " RS.  ONE HUNDRED  THOUSAND   ONLY"},
      {"1,00,000", {}, " RS.  ONE LAKH   ONLY", " RS.  ONE HUNDRED  THOUSAND   ONLY"},
      {"12,50", {}, " RS.  TWELVE  ONLY", " RS.  TWELVE  ONLY"},
      {"1,2345", {}, " RS.  ONE  ONLY", " RS.  ONE  ONLY"},
      {"1,234,",
       {},
       " RS.  ONE THOUSAND TWO HUNDRED THIRTY FOUR  ONLY",
       " RS.  ONE THOUSAND TWO HUNDRED THIRTY FOUR  ONLY"},
  };
  // Variables aren't passed on here, so a row that set some would still run with the defaults.
  for (const auto& e : examples) {
    SCOPED_TRACE(Delimited(e.figures));
    EXPECT_EQ(Delimited(Written<IndianClass>(e.figures)), Delimited(e.indian));
    EXPECT_EQ(Delimited(Written<InternationalClass>(e.figures)), Delimited(e.international));
  }
}

TEST_F(WorkedExamplesTest, InternationalRunWritesAmountsOfUpToEighteenDigits) {
  struct Case {
    std::string figures, written;
  };
  // Stops before the closing words so that rows with and without paise can share it.
  const std::string nines =
      " RS.  NINE HUNDRED NINETY NINE QUADRILLION NINE HUNDRED NINETY NINE TRILLION NINE HUNDRED "
      "NINETY NINE BILLION NINE HUNDRED NINETY NINE MILLION NINE HUNDRED NINETY NINE THOUSAND "
      "NINE HUNDRED NINETY NINE";
  // The long rows need more digits than a double holds: 123456789012345678 would round to
  // 123456789012345680 and end in "SIX HUNDRED EIGHTY". Its group 012 gives plain "TWELVE
  // MILLION". The last row, with nineteen digits, is one past the largest amount and gets the
  // limit message between the usual "RS." and "ONLY".
  const Case cases[] = {
      {"1000000000000000", " RS.  ONE QUADRILLION   ONLY"},
      {"1E15", " RS.  ONE QUADRILLION   ONLY"},
      {"1,000,000,000,000,000", " RS.  ONE QUADRILLION   ONLY"},
      {"999999999999999999", nines + "  ONLY"},
      {"999999999999999999.99", nines + " AND  Paise  NINETY NINE  ONLY"},
      {"123456789012345678.25",
       " RS.  ONE HUNDRED TWENTY THREE QUADRILLION FOUR HUNDRED FIFTY SIX TRILLION SEVEN HUNDRED "
       "EIGHTY NINE BILLION TWELVE MILLION THREE HUNDRED FORTY FIVE THOUSAND SIX HUNDRED SEVENTY "
       "EIGHT AND  Paise  TWENTY FIVE  ONLY"},
      {"1000000000000000000", " RS.   CANNOT BE MORE THAN 999QUADRILLION  ONLY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Delimited(c.figures));
    EXPECT_EQ(Delimited(Written<InternationalClass>(c.figures)), Delimited(c.written));
  }
}

}  // namespace
}  // namespace converter::testing
