// `orvel words --batch` and `--csv COLUMN`: the words of many amounts, one a line from
// standard input, or one a record from the column of a CSV file on standard input, each
// written as `orvel words` writes one. Every line of the input gives one line (or record)
// of output, so the two stay aligned: a line that cannot be converted gives its error on
// standard error with its line number and an empty line (an empty words field) on output,
// or with --strict stops the command. The decimals query is answered for every line as
// --answer says, and shown on standard error with the line number. A byte-order mark in
// front of the input is skipped, and a line feed, a carriage return or both end a line.
// Standard output is written in large blocks, or a line at a time when it is a terminal
// (and then standard input is read a line at a time too); a write that fails ends the
// command.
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

// Converts standard input (console.input) to standard output. Returns the status of the
// first line that was not converted as asked (kExitOk when every one was; with --strict
// that line ends the command): kExitNotAsAsked for an error of the engine, an amount that
// reads as 0 or holds other digits, a query answered Cancel; kExitUsage for a malformed
// CSV record or one without the column; kExitFailed for a CSV record with more fields than
// the header. Raises UsageError for a COLUMN that is no column and, with --batch, for a
// unit text that holds a line break; OutputError when standard output cannot be written.
int WordsBatch(const amount_words::WordsSettings& settings, const BatchOptions& options,
               Console& console);

// The warning for an amount that the leading-number rule does not read as its user wrote
// it: one that holds digits of another script than 0 to 9, or has no figures in front and
// reads as 0. The warning names the command and `line` ("orvel words: line 4: "), or the
// command alone for line 0. Returns whether it warned.
bool WarnOfReading(std::ostream& err, std::size_t line, std::string_view amount);

}  // namespace cli
