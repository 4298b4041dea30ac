// The `orvel` program: the command line of cli/orvel.h over the process's standard streams.
#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "automation/machine.h"
#include "cli/orvel.h"
#include "platform/default_registry.h"

namespace {

// Standard input and output that are pipes get room for a megabyte each where the system
// allows it (a pipe holds 64 KiB unless asked), so that `orvel words --batch` in a pipeline
// waits for the programs beside it a sixteenth as often. Anything else is left alone.
void WidenPipes() {
  constexpr int kPipeBytes = 1 << 20;
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO}) {
    if (::fcntl(fd, F_GETPIPE_SZ) > 0) ::fcntl(fd, F_SETPIPE_SZ, kPipeBytes);
  }
}

}  // namespace

int main(int argc, char** argv) {
  WidenPipes();
  cli::Console console{std::cout, std::cerr, isatty(STDIN_FILENO) != 0 ? &std::cin : nullptr,
                       &std::cin, isatty(STDOUT_FILENO) != 0};
  // The machine's registry store as the environment names it, and the application of the
  // document files, chosen here once.
  const cli::Machine machine = cli::NewProgramMachine(
      automation::NewMachine(platform::DefaultRegistryStore(), platform::ProfileRegistryStore()),
      platform::MachineRegistryPath());
  return cli::RunOrvel(std::vector<std::string>(argv + 1, argv + argc), console, machine);
}
