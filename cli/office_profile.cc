// The profile folder, from the environment or the office's bootstraprc.
#include "cli/office_profile.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

#include "files/file_url.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

// A folder named by an environment variable, when it is set and the folder exists.
std::optional<fs::path> ExistingFolderOf(const char* variable) {
  const char* value = std::getenv(variable);
  if (value == nullptr || *value == '\0' || ::access(value, F_OK) != 0) return std::nullopt;
  return fs::path(value);
}

// The office's configuration folder of this user: $SYSUSERCONFIG.
fs::path ConfigFolder() {
  if (auto folder = ExistingFolderOf("XDG_CONFIG_HOME")) return *folder;
  if (auto home = ExistingFolderOf("HOME")) return *home / ".config";
  const passwd* user = ::getpwuid(::getuid());
  return fs::path(user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "/") / ".config";
}

// The value of UserInstallation in the [Bootstrap] section of the office's bootstraprc.
std::optional<std::string> BootstrapValue(const fs::path& program_folder) {
  std::ifstream in(program_folder / "bootstraprc");
  std::string line;
  bool section = false;
  constexpr std::string_view kKey = "UserInstallation=";
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      section = line == "[Bootstrap]";
    } else if (section && line.rfind(kKey, 0) == 0) {
      return line.substr(kKey.size());
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> OfficeProfileFolder(const fs::path& program_folder) {
  std::string url;
  if (const char* named = std::getenv("UserInstallation"); named != nullptr && *named != '\0') {
    url = named;
  } else if (const auto value = BootstrapValue(program_folder)) {
    url = *value;
    for (const auto& [variable, folder] :
         {std::pair<std::string_view, fs::path>{"$SYSUSERCONFIG", ConfigFolder()},
          std::pair<std::string_view, fs::path>{"$ORIGIN", program_folder}}) {
      const bool whole = url.size() == variable.size() || url[variable.size()] == '/';
      if (url.rfind(variable, 0) == 0 && whole) {
        url = files::FileUrl(folder) + url.substr(variable.size());
      }
    }
  } else {
    return std::nullopt;
  }
  if (url.find('$') != std::string::npos) return std::nullopt;
  return files::PathOfFileUrl(url);
}

}  // namespace cli
