// What every implementation of the platform's files shares: the interfaces' destructors,
// the file errors and the turn of "\" into the machine's separator.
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

std::string NativePath(std::string_view path) {
  std::string native(path);
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

}  // namespace platform
