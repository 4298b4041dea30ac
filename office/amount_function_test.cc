// AMOUNTINWORDS apart from the office: its arguments read as a cell gives them, the words of
// `orvel words` for them, the reasons of its error values, and no message box shown.
#include "office/amount_function.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "amount_words/amount_words.h"
#include "vb/conversion.h"
#include "vb/msgbox.h"

namespace office {
namespace {

using amount_words::AmountWords;
using amount_words::WordsSettings;

std::string WordsOf(const std::string& figures, WordsSettings settings = {}) {
  AmountWords words(std::move(settings));
  return std::string(words.Finished(figures));
}

// The reason of the refusal, or the words when there is none.
std::string Outcome(AmountFunction& function, const AmountArguments& arguments) {
  try {
    return "words «" + function.Words(arguments) + "»";
  } catch (const AmountRefused& refused) {
    return refused.what();
  }
}

TEST(AmountFunction, TakesANumberAsTheTextTheRuntimeWritesForIt) {
  AmountFunction function;
  EXPECT_EQ(function.Words({.amount = 1234.5}), WordsOf("1234.50"));
  EXPECT_EQ(function.Words({.amount = std::string("1234.50")}), WordsOf("1234.50"));
  EXPECT_EQ(function.Words({.amount = 0.1 + 0.2}), WordsOf("0.3"));
  EXPECT_EQ(function.Words({.amount = 1e15}), WordsOf("1000000000000000"));
  EXPECT_EQ(function.Words({.amount = 12.345}), WordsOf("12.34"));
  EXPECT_EQ(function.Words({.amount = std::string("1,23,456.789")}), WordsOf("123456.78"));
}

TEST(AmountFunction, ReadsTheOptionsAsADocumentsVariables) {
  const struct {
    AmountArguments arguments;
    WordsSettings settings;
  } cases[] = {
      {{.amount = 500.0, .numbering = std::string("international")}, {.international = true}},
      {{.amount = 500.0, .numbering = std::string(" Indian ")}, {}},
      {{.amount = 500.0, .unit1 = std::string("₹"), .unit2 = std::string("")},
       {.unit1 = "₹", .unit2 = ""}},
      {{.amount = 500.25, .unit1 = 5.0, .unit2 = std::string(" p ")},
       {.unit1 = "5", .unit2 = " p "}},
      {{.amount = 500.25, .kcase = std::string(" proper ")}, {.kcase = "PROPER"}},
      {{.amount = 500.25, .kcase = std::string("lower")}, {.kcase = "lower"}},
      {{.amount = 500.25, .kcase = std::string("anything")}, {.kcase = "UPPER"}},
  };
  AmountFunction function;  // one function for all, as one sheet has many options
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings.unit1 + "|" + c.settings.unit2 + "|" + c.settings.kcase);
    const double amount = std::get<double>(c.arguments.amount);
    EXPECT_EQ(function.Words(c.arguments), WordsOf(vb::CStr(amount), c.settings));
  }
}

TEST(AmountFunction, RefusesWithAReason) {
  const struct {
    AmountArguments arguments;
    std::string reason;
  } cases[] = {
      {{}, "an amount is needed"},
      {{.amount = std::string("Rs. 500")}, "the amount has no figures in front: \"Rs. 500\""},
      {{.amount = std::string("")}, "the amount has no figures in front: \"\""},
      {{.amount = -5.0},
       "The amount is negative: only amounts of zero or more can be written in words"},
      {{.amount = std::string(" -12.50")},
       "The amount is negative: only amounts of zero or more can be written in words"},
      {{.amount = std::string("1E400")}, "Overflow"},
      {{.amount = 5.0, .numbering = std::string("metric")},
       "Numbering is \"INDIAN\" or \"INTERNATIONAL\""},
      {{.amount = 5.0, .numbering = 1.0}, "Numbering is \"INDIAN\" or \"INTERNATIONAL\""},
  };
  AmountFunction function;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(Outcome(function, c.arguments), c.reason);
  }
}

// A cell cannot show a message: the query of more decimals is answered by the first two,
// and what the engine says of an amount beyond its numbering stays in its words. The
// process's own box is back after each call.
TEST(AmountFunction, ShowsNoMessage) {
  auto box = std::make_shared<vb::ScriptedMessageBox>(vb::MsgBoxResult::kCancel);
  vb::ScopedMessageBox installed(box);
  AmountFunction function;
  const std::string beyond = "12345678901234567890123";
  EXPECT_EQ(function.Words({.amount = beyond, .numbering = std::string("INTERNATIONAL")}), [&] {
    vb::ScopedMessageBox elsewhere(std::make_shared<vb::ScriptedMessageBox>());
    return WordsOf(beyond, {.international = true});
  }());
  EXPECT_EQ(function.Words({.amount = 1.999}), WordsOf("1.99"));
  EXPECT_EQ(box->prompts(), std::vector<std::string>{});
  vb::MsgBox("after the function");
  EXPECT_EQ(box->prompts(), std::vector<std::string>{"after the function"});
}

}  // namespace
}  // namespace office
