// A program run with a text written into its standard input and its standard output read
// back whole, through pipes, as a shell pipeline runs it; or with both redirected to files,
// as a shell runs `program <in >out`.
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

// Runs `program` with `args`, its standard input read from the file `input` and its
// standard output written to the file `output` (created or emptied). `seconds` is from its
// start to its exit; `output` of the result stays empty.
PipeResult RunWithFiles(const std::string& program, const std::vector<std::string>& args,
                        const std::string& input, const std::string& output);

}  // namespace bench
