// AMOUNTINWORDS, the spreadsheet function, apart from the office: its arguments as a cell
// gives them, read into the settings of `orvel words`, and the words of the amount. The
// add-in component (amount_in_words_addin.cc) converts the office's values into these.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "amount_words/amount_words.h"

namespace office {

// One argument as a cell gives it: left out, a number, or a text.
using CellValue = std::variant<std::monostate, double, std::string>;

struct AmountArguments {
  CellValue amount{};
  CellValue numbering{};  // "INDIAN" (left out) or "INTERNATIONAL", in any letter case
  CellValue unit1{};      // as the document variable UNIT1, " RS. " when left out
  CellValue unit2{};      // as UNIT2, " Paise " when left out
  CellValue kcase{};      // as KCASE, upper case when left out
};

// Why the function gives an error value in place of words; the text says it to the user.
class AmountRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The function for one sheet after another. It keeps the words of its last settings, so a
// column of amounts with the same options reuses their buffers.
class AmountFunction {
 public:
  // The words exactly as `orvel words` prints them for the amount and options: a number
  // taken as the text the runtime writes for it (at most 15 significant digits), a text
  // read as a run reads selected figures, more than two decimals cut to the first two. No
  // message box is shown: what the word engine would say goes nowhere, as the words say it
  // too. Raises AmountRefused for an amount left out, with no figures in front, negative or
  // refused by the engine, and for a numbering that is neither of the two.
  std::string Words(const AmountArguments& arguments);

 private:
  std::optional<amount_words::AmountWords> words_;
  amount_words::WordsSettings settings_;
};

}  // namespace office
