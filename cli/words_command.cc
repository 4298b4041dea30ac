// `orvel words`: the word engines called directly, with the run's reading of the amount
// and its finishing of the words unless --raw is given.
#include "cli/words_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <ostream>
#include <string>

#include "cli/terminal_message_box.h"
#include "converter/amount.h"
#include "converter/finish.h"
#include "converter/messages.h"
#include "vb/error.h"
#include "vb/msgbox.h"
#include "vb/strings.h"
#include "words_common/word_tables.h"
#include "words_indian/indian_words.h"
#include "words_international/international_words.h"

namespace cli {
namespace {

struct WordsOptions {
  bool international = false;
  bool raw = false;
  std::string unit1{converter::kDefaultUnit1};
  std::string unit2{converter::kDefaultUnit2};
  std::string kcase{converter::kDefaultCase};
  std::string answer = "ok";
  std::string amount;
};

// What the engine's amt_words gives for the amount text, with the placeholder "**".
std::string EngineWords(const WordsOptions& options, const std::string& amount) {
  words_common::WordTables tables;
  std::string WRDS;
  std::string in_words;
  if (options.international) {
    words_international::INIT_ARR(tables);
    words_international::amt_words(tables, WRDS, amount, in_words,
                                   vb::Variant(std::string(converter::kPlaceholder)));
  } else {
    words_indian::INIT_ARR(tables);
    words_indian::amt_words(tables, WRDS, amount, in_words, std::string(converter::kPlaceholder));
  }
  return in_words;
}

int Words(const WordsOptions& options, Console& console) {
  auto box = std::make_shared<TerminalMessageBox>(console, AnswerNamed(options.answer));
  vb::ScopedMessageBox scoped(box);
  try {
    if (options.raw) {
      console.out << EngineWords(options, options.amount) << "\n";
      return kExitOk;
    }
    const std::string amount = converter::AmountText(options.amount);
    const std::string words = EngineWords(options, amount) + std::string(converter::kOnly);
    // The keyword is taken as a run takes the variable "KCASE": blanks around it removed.
    console.out << converter::FinishWords(words, options.unit1, options.unit2,
                                          vb::Trim(options.kcase))
                << "\n";
    return kExitOk;
  } catch (const vb::Error& error) {
    console.err << "orvel words: error " << error.number() << ": " << error.description() << "\n";
    return kExitFailed;
  }
}

}  // namespace

Command AddWordsCommand(CLI::App& orvel, Console& /*console*/) {
  auto options = std::make_shared<WordsOptions>();
  CLI::App* words = orvel.add_subcommand(
      "words",
      "Prints AMOUNT in words on one line, blanks kept: as a run writes it (the amount read as "
      "a run reads the selected figures, then \"  Only\", the letter case, the unit of the "
      "hundredths in place of \"**\" and the unit in front), or with --raw exactly what the "
      "word engine gives for the text AMOUNT. Give an amount that begins with \"-\" after "
      "\"--\".");
  words->add_flag("--international", options->international,
                  "International numbering (million, billion, ...) instead of Indian (lakh, "
                  "crore)");
  words->add_flag("--raw", options->raw,
                  "Only the engine's words for AMOUNT as given, with \"**\" for the unit of the "
                  "hundredths");
  words->add_option("--unit1", options->unit1, "The unit text in front of the words")
      ->capture_default_str()
      ->type_name("TEXT");
  words->add_option("--unit2", options->unit2, "The unit text of the hundredths")
      ->capture_default_str()
      ->type_name("TEXT");
  words
      ->add_option("--case", options->kcase,
                   "The letter case of the words, as the document variable KCASE selects it: "
                   "PROPER or LOWER in any letter case and with any blanks around it, anything "
                   "else upper case")
      ->capture_default_str()
      ->type_name("TEXT");
  words
      ->add_option("--answer", options->answer,
                   "The answer to a query (more than two decimals) when there is no terminal")
      ->check(CLI::IsMember({"ok", "cancel"}))
      ->capture_default_str();
  words->add_option("AMOUNT", options->amount, "The amount in figures")->required()->type_name("");
  return {words, [options](Console& console) { return Words(*options, console); }};
}

}  // namespace cli
