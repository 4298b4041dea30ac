// What every implementation of the platform's files shares: the interfaces' destructors
// and the turn of "\" into the machine's separator.
#include "platform/file_system.h"

#include <algorithm>

namespace platform {

File::~File() = default;
FileSystemObject::~FileSystemObject() = default;
FileSystem::~FileSystem() = default;

std::string NativePath(std::string_view path) {
  std::string native(path);
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

}  // namespace platform
