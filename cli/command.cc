// The machine of `orvel`, and the check of what a command wrote to the console.
#include "cli/command.h"

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>

#include "converter/hosted_application.h"

namespace cli {

Machine NewProgramMachine(automation::Machine objects, std::string machine_part) {
  auto documents = host::memory::NewMemoryApplication();
  return {converter::WithApplication(std::move(objects), documents), std::move(machine_part),
          std::move(documents)};
}

void CheckWritten(std::ostream& stream, const char* name) {
  if (!stream.fail()) {
    errno = 0;
    stream.flush();
  }
  if (!stream.fail()) return;
  // The standard streams write through the C library, which leaves the system's reason of
  // a failed write in errno.
  const int reason = errno;
  stream.clear();
  throw OutputError(std::string("cannot write ") + name + ": " +
                    (reason != 0 ? std::strerror(reason) : "the write failed"));
}

}  // namespace cli
