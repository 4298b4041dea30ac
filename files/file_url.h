// A local path as the file URL the office takes (a document to open or save, a profile
// folder): "file://" and the absolute path, every byte outside the unreserved set of
// RFC 3986 ("A"-"Z", "a"-"z", "0"-"9", "-", ".", "_", "~") and the separator "/"
// percent-encoded in upper-case hexadecimal, whatever the locale.
#pragma once

#include <filesystem>
#include <string>

namespace files {

std::string FileUrl(const std::filesystem::path& path);

}  // namespace files
