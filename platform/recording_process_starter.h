// A process starter that starts nothing: it records every command line it is asked to start
// and fails the starts chosen beforehand. It does not split command lines, look programs up or
// check them; tests and demos of the programs that start processes use it.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"
#include "vb/error.h"

namespace platform {

class RecordingProcessStarter final : public ProcessStarter {
 public:
  struct Record {
    std::string command_line;
    bool started;  // false: the start raised the error chosen for it
  };

  // Makes the start at `position` (0 the first one asked) raise `error` instead.
  void FailStart(std::size_t position, vb::Error error);

  // Records the command line; raises the error chosen for this position, if any.
  void Start(std::string_view command_line) override;

  // Every start asked so far, failed ones included, in order.
  const std::vector<Record>& records() const { return records_; }
  // The command lines of the starts that did not fail, in order.
  std::vector<std::string> started() const;

 private:
  std::map<std::size_t, vb::Error> failures_;
  std::vector<Record> records_;
};

}  // namespace platform
