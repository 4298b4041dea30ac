// The splitting and quoting rules of Windows command lines, as the MSVC runtime applies them
// to the command line of a program that starts.
#include "platform/command_line.h"

#include <cstddef>

namespace platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view command_line) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  const std::size_t n = command_line.size();
  while (i < n && IsBlank(command_line[i])) ++i;
  if (i == n) return arguments;

  // The program name: quotation marks only open and close quoted parts.
  std::string program;
  bool in_quotes = false;
  for (; i < n && (in_quotes || !IsBlank(command_line[i])); ++i) {
    if (command_line[i] == '"') {
      in_quotes = !in_quotes;
    } else {
      program += command_line[i];
    }
  }
  arguments.push_back(std::move(program));

  while (true) {
    while (i < n && IsBlank(command_line[i])) ++i;
    if (i == n) break;
    std::string argument;
    in_quotes = false;
    while (i < n && (in_quotes || !IsBlank(command_line[i]))) {
      std::size_t backslashes = 0;
      while (i < n && command_line[i] == '\\') {
        ++backslashes;
        ++i;
      }
      if (i < n && command_line[i] == '"') {
        argument.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          argument += '"';
        } else if (in_quotes && i + 1 < n && command_line[i + 1] == '"') {
          argument += '"';
          ++i;
        } else {
          in_quotes = !in_quotes;
        }
        ++i;
      } else {
        argument.append(backslashes, '\\');
        if (i < n && (in_quotes || !IsBlank(command_line[i]))) {
          argument += command_line[i];
          ++i;
        }
      }
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

std::string QuoteArgument(std::string_view argument) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quotation mark are doubled and the mark escaped by one more.
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  // Backslashes before the closing mark are doubled so that they do not escape it.
  quoted.append(2 * backslashes, '\\');
  quoted += '"';
  return quoted;
}

}  // namespace platform
