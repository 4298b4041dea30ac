#pragma once
// Running one of the build's programs from a test, with variables set over the test's own
// environment for that program alone (never in the test's process, whose UNO runtime reads
// some of them).

#include <map>
#include <string>
#include <vector>

namespace office::testing {

struct ProgramRun {
  int status;       // the exit status; -1 when the program did not exit
  std::string out;  // what it wrote on standard output (standard error is dropped)
};

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& variables = {});

}  // namespace office::testing
