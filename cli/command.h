// What every subcommand of `orvel` shares: the console it reads and writes, the exit
// codes, the usage error, and the shape of a subcommand (cli/orvel.cc lists them).
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>

#include "automation/machine.h"
#include "host/memory/memory_document.h"

namespace CLI {
class App;
}  // namespace CLI

namespace cli {

// Where a command writes, asks and reads. `terminal` is the terminal to ask a query on, or
// null when standard input is not one; `input` is standard input, which `orvel words
// --batch` reads (null: an empty input); `out_terminal` tells that standard output is a
// terminal, where a person waits for each line.
struct Console {
  std::ostream& out;
  std::ostream& err;
  std::istream* terminal;
  std::istream* input = nullptr;
  bool out_terminal = false;
};

// What the program's main chooses once and hands every command beside the console: the
// machine that the converters and the gate are made on (its registry store, the part of it
// that holds the compatibility profile, which `orvel profile` shows and sets, and the
// application of `documents`, handed to the converters), the file of the store's machine
// part, which `orvel profile` names when only the administrator may change it, and the
// application that the commands open document files in.
struct Machine {
  automation::Machine objects;
  std::string machine_part;
  std::shared_ptr<host::memory::MemoryApplication> documents;
};

// The machine of `orvel` over `objects`: a new application for document files, handed with
// `objects` to the converters.
Machine NewProgramMachine(automation::Machine objects, std::string machine_part);

// The exit status of `orvel`, one meaning each.
inline constexpr int kExitOk = 0;          // done as asked: the words written
inline constexpr int kExitFailed = 1;      // a file could not be opened, read, saved or written, or
                                           // the output could not be written
inline constexpr int kExitUsage = 2;       // usage, a missing file, a malformed or unsafe input;
                                           // nothing was written
inline constexpr int kExitNotAsAsked = 3;  // the run ended as the converters end it, without the
                                           // words as asked: the error report, the note that
                                           // no place is marked, the gate's refusal, a partner
                                           // left alone, Cancel, an amount with no figures

// The status of many items (the lines of --batch) together: the first that is not 0.
inline int FirstFailure(int status, int next) { return status != kExitOk ? status : next; }

// Standard output or standard error could not be written; the message says which and why.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Flushes `stream` and raises OutputError naming `name` ("standard output") and the
// system's reason when a write to it has failed, now or before.
void CheckWritten(std::ostream& stream, const char* name);

// A bad option value or an input that cannot be used; the message names the problem.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that cannot be written or read as the command needs (a read-only target); the
// message names the file and why. The command ends with kExitFailed.
class FileFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a chosen subcommand does once its options are parsed; returns the exit code. May
// raise UsageError, FileFailure and OutputError.
using Action = std::function<int(Console&)>;

// A subcommand: its parser within `orvel`, and what it does when chosen; no action for a
// subcommand that does its work in a callback while the line is parsed.
struct Command {
  CLI::App* parser;
  Action action;
};

// Adds a subcommand with its options to `orvel`. `console` is where a subcommand that works
// while the line is parsed writes; it may raise CLI::RuntimeError with its exit code then.
// `machine` is the one the subcommand works on.
using AddCommand = Command (*)(CLI::App& orvel, Console& console, const Machine& machine);

}  // namespace cli
