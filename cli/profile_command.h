// `orvel profile`: shows the Windows-compatibility profile that the registry store holds
// (platform, version, release, product name) and sets it, by name or number by number.
// The OS gate reads this profile, so this is how a user makes a system look like XP, Vista
// or Windows 10 to the converters.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/registry_store.h"

namespace CLI {
class App;
}

namespace cli {

// Adds the subcommand "profile" to app, working on the store that open_store gives at the
// moment the command runs:
//   orvel profile                                   prints the profile in use
//   orvel profile set NAME                          9x, xp, vista, 7, server2008, 8 or 10
//   orvel profile set --platform N --release MAJOR.MINOR [--product-name TEXT]
// Output goes to out. Bad input writes one line to err and raises CLI::RuntimeError(2), a
// store that cannot be read or written raises CLI::RuntimeError(1) after its line; the
// caller's app.exit(e) gives the code and prints nothing more. Setting a profile in a
// store that is the machine's part, the file machine_part, without the right to change
// that file says that it needs the administrator.
void AddProfileCommand(CLI::App& app, std::ostream& out, std::ostream& err,
                       std::function<std::shared_ptr<platform::RegistryStore>()> open_store,
                       std::string machine_part);

}  // namespace cli
