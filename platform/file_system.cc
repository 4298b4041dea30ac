// What every implementation of the platform's files shares: the interfaces' destructors,
// the file errors and the turn of the separators a program added into the machine's.
#include "platform/file_system.h"

#include <algorithm>

namespace platform {

File::~File() = default;
FileSystemObject::~FileSystemObject() = default;
FileSystem::~FileSystem() = default;

vb::Error file_not_found() { return vb::Error(53, "File not found"); }
vb::Error permission_denied() { return vb::Error(70, "Permission denied"); }
vb::Error path_file_access_error() { return vb::Error(75, "Path/File access error"); }
vb::Error path_not_found() { return vb::Error(76, "Path not found"); }

std::string NativePath(std::string_view folder, std::string_view added) {
  std::string tail(added);
  std::replace(tail.begin(), tail.end(), '\\', '/');
  return std::string(folder) + tail;
}

}  // namespace platform
