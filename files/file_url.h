// A local path as the file URL the office takes (a document to open or save, a profile
// folder): "file://" and the absolute path, every byte outside the unreserved set of
// RFC 3986 ("A"-"Z", "a"-"z", "0"-"9", "-", ".", "_", "~") and the separator "/"
// percent-encoded in upper-case hexadecimal, whatever the locale; and back, for a folder the
// office is told of by URL.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace files {

std::string FileUrl(const std::filesystem::path& path);

// The local path of a file URL ("file:///..." or "file://localhost/..."), its percent-escapes
// decoded in either letter case; none for another scheme or host, a relative path, a
// malformed escape or an escaped NUL.
std::optional<std::filesystem::path> PathOfFileUrl(std::string_view url);

}  // namespace files
