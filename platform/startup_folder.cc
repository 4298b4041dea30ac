// The startup folder and its template.
#include "platform/startup_folder.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "files/file_url.h"

namespace platform {

namespace fs = std::filesystem;

fs::path StartupFolder(std::string_view named, const fs::path& program_folder) {
  if (named.empty()) return program_folder / "Startup";
  if (named.substr(0, 5) != "file:") return fs::path(named);
  return files::PathOfFileUrl(named).value_or(fs::path());
}

fs::path StartupTemplateIn(const fs::path& folder) {
  // ASCII letters alone, whatever the locale: the name is ASCII.
  const auto upper = [](std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
      return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return text;
  };
  const std::string wanted = upper(std::string(kStartupTemplateName));
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (upper(entry.path().filename().string()) == wanted && entry.is_regular_file(error)) {
      return entry.path();
    }
  }
  return {};
}

}  // namespace platform
