// A program run with a text written into its standard input and its standard output read
// back whole, through pipes, as a shell pipeline runs it.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct PipeResult {
  bool ok = false;     // the program ran and exited with 0
  std::string error;   // why not, when not
  std::string output;  // its standard output
  double seconds = 0;  // from its start to its exit, the writing and reading included
};

// Runs `program` with `args`, writing `input` into it from a thread of its own while its
// output is read. Its standard error stays the caller's.
PipeResult RunThroughPipe(const std::string& program, const std::vector<std::string>& args,
                          const std::string& input);

}  // namespace bench
