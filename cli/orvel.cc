// `orvel`: the subcommands, the parsing of the command line and the exit codes.
#include "cli/orvel.h"

#include <CLI/CLI.hpp>
#include <ostream>

#include "cli/clear_command.h"
#include "cli/office_command.h"
#include "cli/profile_command.h"
#include "cli/run_command.h"
#include "cli/words_command.h"

namespace cli {
namespace {

// `orvel profile` works while the line is parsed, on the process's registry store.
Command AddProfile(CLI::App& orvel, Console& console) {
  AddProfileCommand(orvel, console.out, console.err);
  return {orvel.get_subcommand("profile"), nullptr};
}

// The subcommands of `orvel`, in the order of its help; a new one is one more line.
constexpr AddCommand kCommands[] = {
    AddWordsCommand,
    AddRunCommand,
    AddClearCommand,
    AddProfile,
    AddOfficeCommand,
};

}  // namespace

int RunOrvel(const std::vector<std::string>& args, Console& console) {
  CLI::App orvel(
      "Writes an amount of money given in figures as English words: at the terminal, or into "
      "a document at its marker \"!@#\", in place of its parameter block, or into partner "
      "bookmarks, as the converters CL_IND_WORDS (Indian numbering) and INTL_WORDS "
      "(international numbering) do.",
      "orvel");
  orvel.require_subcommand(1);
  std::vector<Command> commands;
  for (AddCommand add : kCommands) commands.push_back(add(orvel, console));
  std::vector<const char*> argv{"orvel"};
  for (const auto& arg : args) argv.push_back(arg.c_str());
  try {
    orvel.parse(static_cast<int>(argv.size()), argv.data());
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
    }
  }
  return kExitUsage;
}

}  // namespace cli
