// The program's own folder, read from the kernel's link to the running executable.
#include "platform/program.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "vb/error.h"

namespace platform {

MessagePump::~MessagePump() = default;

std::string ProgramFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    throw vb::file_not_found("Cannot find the program's own file: " + ec.message());
  }
  return exe.parent_path().string();
}

}  // namespace platform
