// The word processor's startup folder as LibreOffice stands in for it, and the template in it
// from which Writer takes Orvel's menu: the office's program folder followed by "Startup", or
// the folder that the office's bootstrap variable OrvelStartupFolder names (for tests and
// unusual installations), holding "KEO_WRDI_NEW.dot" in any letter case, as the installer
// writes it "KEO_WRDI_NEW.DOT". The extension inside the office and `orvel office status`
// decide by this one rule.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

inline constexpr std::string_view kStartupTemplateName = "KEO_WRDI_NEW.dot";
// The name the installer and the package give the template's copy in the startup folder.
inline constexpr std::string_view kInstalledTemplateName = "KEO_WRDI_NEW.DOT";

// The startup folder of the office whose program folder is given, where `named` is the value
// of OrvelStartupFolder (a file URL or a path; empty when the variable is not set). A URL
// that names no local path gives an empty path.
std::filesystem::path StartupFolder(std::string_view named,
                                    const std::filesystem::path& program_folder);

// The template in the folder, whatever the letter case of its name, as a regular file (a link
// to one counts), or an empty path.
std::filesystem::path StartupTemplateIn(const std::filesystem::path& folder);

}  // namespace platform
