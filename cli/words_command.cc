// `orvel words`: the words of one amount, with the run's reading of the amount and its
// finishing of the words unless --raw is given, or of many with --batch and --csv.
#include "cli/words_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <ostream>
#include <string>

#include "amount_words/amount_words.h"
#include "cli/terminal_message_box.h"
#include "cli/words_batch.h"
#include "converter/amount.h"
#include "vb/error.h"
#include "vb/msgbox.h"

namespace cli {
namespace {

struct WordsOptions {
  amount_words::WordsSettings settings;
  bool raw = false;
  std::string answer = "ok";
  std::string amount;
  bool batch = false;
  bool strict = false;
  std::string column;
  // Set once the line is parsed: whether AMOUNT and --csv were given.
  const CLI::Option* amount_option = nullptr;
  const CLI::Option* csv_option = nullptr;
};

int Words(const WordsOptions& options, Console& console) {
  const bool batch = options.batch || options.csv_option->count() > 0;
  if (batch == (options.amount_option->count() > 0)) {
    throw UsageError(batch ? "AMOUNT is read from standard input with --batch and --csv"
                           : "an AMOUNT, --batch or --csv is needed");
  }
  if (options.csv_option->count() > 0 && options.column.empty()) {
    throw UsageError("--csv needs a COLUMN: its number from 1 or its name in the header");
  }
  if (options.strict && !batch) throw UsageError("--strict is for --batch and --csv");
  if (batch) {
    return WordsBatch(options.settings,
                      {.raw = options.raw,
                       .strict = options.strict,
                       .column = options.column,
                       .answer = AnswerNamed(options.answer)},
                      console);
  }
  auto box = std::make_shared<TerminalMessageBox>(console, AnswerNamed(options.answer));
  vb::ScopedMessageBox scoped(box);
  try {
    amount_words::AmountWords words(options.settings);
    const bool warned = !options.raw && WarnOfReading(console.err, 0, options.amount);
    console.out << (options.raw ? words.Raw(options.amount) : words.Finished(options.amount))
                << "\n";
    return warned || box->Cancelled() ? kExitNotAsAsked : kExitOk;
  } catch (const vb::Error& error) {
    console.err << "orvel words: error " << error.number() << ": " << error.description() << "\n";
    return kExitNotAsAsked;
  }
}

}  // namespace

Command AddWordsCommand(CLI::App& orvel, Console& /*console*/, const Machine& /*machine*/) {
  auto options = std::make_shared<WordsOptions>();
  CLI::App* words = orvel.add_subcommand(
      "words",
      "Prints AMOUNT in words on one line, blanks kept: as a run writes it (the amount read as "
      "a run reads the selected figures, then \"  Only\", the letter case, the unit of the "
      "hundredths in place of \"**\" and the unit in front), or with --raw exactly what the "
      "word engine gives for the text AMOUNT. Give an amount that begins with \"-\" after "
      "\"--\". An amount with no figures in front reads as 0, and one that holds digits of "
      "another script than 0-9 is not read as its figures: both draw a warning on standard "
      "error and exit status 3, as does a query answered Cancel. With --batch or --csv the amounts "
      "come from standard input, with "
      "every other option applied to each.");
  words->add_flag("--international", options->settings.international,
                  "International numbering (million, billion, ...) instead of Indian (lakh, "
                  "crore)");
  words->add_flag("--raw", options->raw,
                  "Only the engine's words for AMOUNT as given, with \"**\" for the unit of the "
                  "hundredths");
  words->add_option("--unit1", options->settings.unit1, "The unit text in front of the words")
      ->capture_default_str()
      ->type_name("TEXT");
  words->add_option("--unit2", options->settings.unit2, "The unit text of the hundredths")
      ->capture_default_str()
      ->type_name("TEXT");
  words
      ->add_option("--case", options->settings.kcase,
                   "The letter case of the words, as the document variable KCASE selects it: "
                   "PROPER or LOWER in any letter case and with any blanks around it, anything "
                   "else upper case")
      ->capture_default_str()
      ->type_name("TEXT");
  words
      ->add_option("--answer", options->answer,
                   "The answer to a query (more than two decimals) when there is no terminal, "
                   "and for every line of --batch and --csv")
      ->check(CLI::IsMember({"ok", "cancel"}))
      ->capture_default_str();
  words->add_flag("--batch", options->batch,
                  "Reads one amount a line from standard input and writes its words one a "
                  "line; a line that cannot be converted gives its error on standard error "
                  "with its line number and an empty line");
  options->csv_option =
      words
          ->add_option("--csv", options->column,
                       "Reads a CSV file from standard input and writes it with the words of "
                       "the amounts of COLUMN (its number from 1, or its name in the header "
                       "row) in a new last column")
          ->type_name("COLUMN");
  words->add_flag("--strict", options->strict,
                  "With --batch or --csv: the first line that cannot be converted ends the "
                  "command");
  options->amount_option =
      words->add_option("AMOUNT", options->amount, "The amount in figures")->type_name("");
  return {words, [options](Console& console) { return Words(*options, console); }};
}

}  // namespace cli
