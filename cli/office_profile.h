// The office's profile folder of the user who runs `orvel office`, found as the office's
// bootstrap finds it, so that the command can mend the profile's records of the extensions
// for every user before it installs this user's own copy.
#pragma once

#include <filesystem>
#include <optional>

namespace cli {

// The folder holding the profile's "user" folder: the bootstrap variable UserInstallation
// from the environment, else the value the office's bootstraprc (in its program folder)
// gives it, with $SYSUSERCONFIG (XDG_CONFIG_HOME when that folder exists, else the home's
// ".config") and $ORIGIN (the program folder) put in. None when the value names no local
// folder or holds another variable.
std::optional<std::filesystem::path> OfficeProfileFolder(
    const std::filesystem::path& program_folder);

}  // namespace cli
