// `orvel`: the subcommands, the parsing of the command line and the exit codes.
#include "cli/orvel.h"

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "cli/clear_command.h"
#include "cli/office_command.h"
#include "cli/profile_command.h"
#include "cli/run_command.h"
#include "cli/words_command.h"

namespace cli {
namespace {

// `orvel profile` works while the line is parsed, on the machine's profile.
Command AddProfile(CLI::App& orvel, Console& console, const Machine& machine) {
  AddProfileCommand(
      orvel, console.out, console.err, [store = machine.objects.profile] { return store; },
      machine.machine_part);
  return {orvel.get_subcommand("profile"), nullptr};
}

// The subcommands of `orvel`, in the order of its help; a new one is one more line.
constexpr AddCommand kCommands[] = {
    AddWordsCommand, AddRunCommand, AddClearCommand, AddProfile, AddOfficeCommand,
};

// The arguments with every "--NAME=" of a value option of the chosen subcommand written as
// "--NAME" and the empty text: an option given with nothing after "=" has the empty value,
// where the parser would take the next argument as its value. "--" ends the options.
std::vector<std::string> WithEmptyValues(const std::vector<std::string>& args,
                                         const std::vector<Command>& commands) {
  std::vector<std::string> written;
  const CLI::App* chosen = nullptr;
  bool options_end = false;
  for (const std::string& arg : args) {
    options_end = options_end || arg == "--";
    if (chosen == nullptr) {
      for (const Command& command : commands) {
        if (command.parser->get_name() == arg) chosen = command.parser;
      }
    } else if (!options_end && arg.size() > 3 && arg.starts_with("--") && arg.ends_with("=")) {
      const std::string name = arg.substr(0, arg.size() - 1);
      const CLI::Option* option = chosen->get_option_no_throw(name);
      if (option != nullptr && option->get_items_expected_max() > 0) {
        written.push_back(name);
        written.emplace_back();
        continue;
      }
    }
    written.push_back(arg);
  }
  return written;
}

// The first argument when it names no subcommand and is no option: "orvel frob".
const std::string* UnknownCommand(const std::vector<std::string>& args,
                                  const std::vector<Command>& commands) {
  if (args.empty() || args[0].starts_with("-")) return nullptr;
  for (const Command& command : commands) {
    if (command.parser->get_name() == args[0]) return nullptr;
  }
  return &args[0];
}

// The command's work, with its status.
int Dispatch(CLI::App& orvel, const std::vector<Command>& commands,
             const std::vector<std::string>& args, Console& console) {
  if (const std::string* unknown = UnknownCommand(args, commands)) {
    std::string names;
    for (const Command& command : commands) {
      names += (names.empty() ? "" : ", ") + command.parser->get_name();
    }
    console.err << "orvel: " << *unknown << ": no such command (the commands: " << names
                << "; orvel --help tells more)\n";
    return kExitUsage;
  }
  const std::vector<std::string> written = WithEmptyValues(args, commands);
  std::vector<const char*> argv{"orvel"};
  for (const auto& arg : written) argv.push_back(arg.c_str());
  try {
    orvel.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::RuntimeError& error) {
    // A subcommand that works while the line is parsed has said what failed.
    return error.get_exit_code();
  } catch (const CLI::ParseError& error) {
    return orvel.exit(error, console.out, console.err) == 0 ? kExitOk : kExitUsage;
  } catch (const CLI::Error& error) {
    return orvel.exit(error, console.out, console.err);
  }
  for (const auto& command : commands) {
    if (!command.parser->parsed()) continue;
    if (!command.action) return kExitOk;
    try {
      return command.action(console);
    } catch (const UsageError& error) {
      console.err << "orvel " << command.parser->get_name() << ": " << error.what() << "\n";
      return kExitUsage;
    } catch (const FileFailure& error) {
      console.err << "orvel " << command.parser->get_name() << ": " << error.what() << "\n";
      return kExitFailed;
    }
  }
  return kExitUsage;
}

}  // namespace

int RunOrvel(const std::vector<std::string>& args, Console& console, const Machine& machine) {
  CLI::App orvel(
      "Writes an amount of money given in figures as English words: at the terminal, or into "
      "a document at its marker \"!@#\", in place of its parameter block, or into partner "
      "bookmarks, as the converters CL_IND_WORDS (Indian numbering) and INTL_WORDS "
      "(international numbering) do.",
      "orvel");
  orvel.require_subcommand(1);
  std::vector<Command> commands;
  for (AddCommand add : kCommands) commands.push_back(add(orvel, console, machine));
  orvel.set_version_flag("--version", "orvel " ORVEL_VERSION);
  int status = kExitUsage;
  try {
    status = Dispatch(orvel, commands, args, console);
    CheckWritten(console.out, "standard output");
  } catch (const OutputError& error) {
    console.err << "orvel: " << error.what() << "\n";
    status = kExitFailed;
  }
  // Standard error has nowhere to say that it failed but the status.
  console.err.flush();
  return console.err.fail() ? kExitFailed : status;
}

}  // namespace cli
