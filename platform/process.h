// Starting a program from a command line without waiting for it, as the registrar starts the
// registration tool. The command line is split into arguments by the Windows rules
// (platform/command_line.h) and the program is started directly, never through a shell.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class ProcessStarter {
 public:
  ProcessStarter() = default;
  ProcessStarter(const ProcessStarter&) = delete;
  ProcessStarter& operator=(const ProcessStarter&) = delete;
  virtual ~ProcessStarter();

  // Starts the program that the command line names, with the command line's other arguments,
  // the caller's environment (so the program's windows reach the caller's display) and no
  // wait: it returns as soon as the program runs, and the program may outlive the caller.
  // Raises vb::Error only when the program cannot be started: 5 for a command line that
  // names no program or holds a NUL character, 53 when the program is not found, 70 when it
  // may not be run, 5 for any other reason; the description names the program and gives the
  // system's reason.
  virtual void Start(std::string_view command_line) = 0;
};

// Starts programs as processes of their own. A program name without a folder is looked up in
// `program_folder` first, then in the folders of PATH; without `program_folder`, in the
// folder of the running program (ProgramFolder()). Empty entries of PATH are not taken for
// the current folder. A name with a "/" is used as it is.
// No started process is left behind as a zombie of the caller.
std::unique_ptr<ProcessStarter> NewProcessStarter(
    std::optional<std::string> program_folder = std::nullopt);

}  // namespace platform
