// What every implementation of the platform's files shares: the interfaces' destructors
// and the turn of the separators a program added into the machine's.
#include "platform/file_system.h"

#include <algorithm>

namespace platform {

File::~File() = default;
FileSystemObject::~FileSystemObject() = default;
FileSystem::~FileSystem() = default;

std::string NativePath(std::string_view folder, std::string_view added) {
  std::string tail(added);
  std::replace(tail.begin(), tail.end(), '\\', '/');
  return std::string(folder) + tail;
}

}  // namespace platform
