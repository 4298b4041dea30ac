// `orvel words --batch` and `--csv COLUMN`: the words of many amounts, one a line from
// standard input, or one a record from the column of a CSV file on standard input, each
// written as `orvel words` writes one. Every line of the input gives one line (or record)
// of output, so the two stay aligned: a line that cannot be converted gives its error on
// standard error with its line number and an empty line (an empty words field) on output,
// or with --strict stops the command. The decimals query is answered for every line as
// --answer says, and shown on standard error with the line number. Standard output is
// written in large blocks and standard error at once, so at a terminal a diagnostic may
// show before the lines ahead of it.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "amount_words/amount_words.h"
#include "cli/command.h"
#include "vb/msgbox.h"

namespace cli {

struct BatchOptions {
  bool raw = false;     // the engine's words of each text as it is
  bool strict = false;  // the first line that fails ends the command
  std::string column;   // for CSV input: the column's number from 1, or its header's name
  vb::MsgBoxResult answer = vb::MsgBoxResult::kOk;
};

// Converts standard input (console.input) to standard output. Returns kExitOk when every
// line was converted, kExitFailed when one was not (at once with --strict); raises
// UsageError for a COLUMN that is no column.
int WordsBatch(const amount_words::WordsSettings& settings, const BatchOptions& options,
               Console& console);

// The warning for an amount that has no figures in front, which reads as 0: `where` names
// the command and the line ("orvel words: line 4: ").
void WarnNoFigures(std::ostream& err, std::string_view where, std::string_view amount);

}  // namespace cli
