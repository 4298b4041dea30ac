// What every subcommand of `orvel` shares: the console it reads and writes, the exit
// codes, the usage error, and the shape of a subcommand (cli/orvel.cc lists them).
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <iosfwd>
#include <stdexcept>

namespace CLI {
class App;
}  // namespace CLI

namespace cli {

// Where a command writes, asks and reads. `terminal` is the terminal to ask a query on, or
// null when standard input is not one; `input` is standard input, which `orvel words
// --batch` reads (null: an empty input).
struct Console {
  std::ostream& out;
  std::ostream& err;
  std::istream* terminal;
  std::istream* input = nullptr;
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // the work itself failed (an error of the engine, of a run)
inline constexpr int kExitUsage = 2;   // a bad option or a malformed file; nothing was written

// A bad option value or an input that cannot be used; the message names the problem.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a chosen subcommand does once its options are parsed; returns the exit code. May
// raise UsageError.
using Action = std::function<int(Console&)>;

// A subcommand: its parser within `orvel`, and what it does when chosen; no action for a
// subcommand that does its work in a callback while the line is parsed.
struct Command {
  CLI::App* parser;
  Action action;
};

// Adds a subcommand with its options to `orvel`. `console` is where a subcommand that works
// while the line is parsed writes; it may raise CLI::RuntimeError with its exit code then.
using AddCommand = Command (*)(CLI::App& orvel, Console& console);

}  // namespace cli
