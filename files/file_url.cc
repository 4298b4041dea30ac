// File URLs of local paths.
#include "files/file_url.h"

#include <string_view>

namespace files {

// Makes the path absolute and encodes it byte by byte, so a UTF-8 letter gives one escape per
// byte; PathOfFileUrl turns the result back into a path.
std::string FileUrl(const std::filesystem::path& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char byte : std::filesystem::absolute(path).string()) {
    // Where char is signed, a byte such as 0xE9 would be negative and the shift below would index
    // outside kHex.
    const auto c = static_cast<unsigned char>(byte);
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
        std::string_view("/-._~").find(byte) != std::string_view::npos) {
      url += byte;
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 0xF];
    }
  }
  return url;
}

std::optional<std::filesystem::path> PathOfFileUrl(std::string_view url) {
  bool local = false;
  for (const std::string_view scheme : {"file://localhost/", "file:///"}) {
    if (!local && url.substr(0, scheme.size()) == scheme) {
      url.remove_prefix(scheme.size() - 1);
      local = true;
    }
  }
  if (!local) return std::nullopt;
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string path;
  for (std::size_t i = 0; i < url.size(); ++i) {
    if (url[i] != '%') {
      path += url[i];
      continue;
    }
    const int high = i + 2 < url.size() ? digit(url[i + 1]) : -1;
    // Read only after a valid first digit, which proves that i + 2 is inside the URL.
    const int low = high < 0 ? -1 : digit(url[i + 2]);
    if (low < 0 || (high == 0 && low == 0)) return std::nullopt;
    path += static_cast<char>(high * 16 + low);
    // The loop's own step passes the '%', so a '%' decoded from "%25" never starts another escape.
    i += 2;
  }
  return std::filesystem::path(path);
}

}  // namespace files
