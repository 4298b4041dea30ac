// The command-line splitter on texts of any bytes: it never fails and gives no empty list for
// a line with something but blanks in it; and arguments of any bytes, each quoted with
// QuoteArgument behind a program name, split back into exactly those arguments.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string line = input.ConsumeRandomLengthString(256);
  const std::vector<std::string> split = platform::SplitCommandLine(line);
  const bool blank = line.find_first_not_of(" \t") == std::string::npos;
  fuzz::Check(split.empty() == blank, "only a blank line gives no arguments",
              fuzz::Delimited(line));

  std::vector<std::string> arguments;
  std::string command = "regsvr32.exe";
  while (input.remaining_bytes() > 0 && arguments.size() < 8) {
    arguments.push_back(input.ConsumeRandomLengthString(64));
    // A NUL cannot travel in a command line.
    if (arguments.back().find('\0') != std::string::npos) {
      arguments.pop_back();
      continue;
    }
    command += " " + platform::QuoteArgument(arguments.back());
  }
  const std::vector<std::string> back = platform::SplitCommandLine(command);
  std::vector<std::string> expected = {"regsvr32.exe"};
  expected.insert(expected.end(), arguments.begin(), arguments.end());
  std::string story = fuzz::Delimited(command) + " gives";
  for (const std::string& argument : back) story += " " + fuzz::Delimited(argument);
  fuzz::Check(back == expected, "quoted arguments split back as they were", story);
  return 0;
}
