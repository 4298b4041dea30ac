// The "profile" subcommand of orvel over the compatibility profile of the registry store.
#include "cli/profile_command.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "cli/shell_word.h"
#include "platform/registry_store.h"
#include "platform/system_info.h"
#include "vb/conversion.h"
#include "vb/error.h"

namespace cli {

namespace {

// Registers a subcommand that prints the stored compatibility profile and, under "set", writes a
// new one first. The parser fills one shared Options, the callback opens the store, Chosen turns
// the options into a profile, and what is printed is read back from the store, so it shows what
// was kept rather than what was asked. BadInput and Fail leave by throwing a CLI11 error, which
// passes the callback's handler for vb::Error and ends the command at once.
struct Options {
  std::string name;
  std::string platform;
  std::string release;
  std::string product_name;
};

// The exception carries just the exit code, so the message must be written before the throw.
// Callers rely on this not returning: Chosen dereferences its optionals right after a failed check
// would have left here.
[[noreturn]] void Fail(std::ostream& err, const std::string& message, int exit_code) {
  err << "orvel profile: " << message << "\n";
  throw CLI::RuntimeError(exit_code);
}

[[noreturn]] void BadInput(std::ostream& err, const std::string& message) { Fail(err, message, 2); }

template <typename Number>
std::optional<Number> WholeNumber(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number. For an int16, "40000" is out of range; for a uint32, "1.1"
  // stops at the point and "-6" does not start at all. None of them gives a value.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// Built from the same table that Chosen searches, so the help and the messages name what the
// lookup accepts.
std::string KnownNames() {
  std::string names;
  for (const auto& named : platform::NamedProfiles()) {
    if (!names.empty()) names += ", ";
    names += named.name;
  }
  return names;
}

void Print(std::ostream& out, const platform::CompatibilityProfile& profile) {
  // Version and Release show the same two numbers differently: the minor number fills two decimals
  // of Version. Release 6.1 is version 6.01, and release 4.10 is version 4.1.
  out << "Platform: " << profile.platform_id << "\n"
      << "Version: "
      << vb::CStr(platform::VersionNumber(profile.major_version, profile.minor_version)) << "\n"
      << "Release: " << profile.major_version << "." << profile.minor_version << "\n"
      << "Product name: " << profile.product_name.value_or("(none)") << "\n";
}

// The profile that the options of "set" name, or a message and exit code 2.
platform::CompatibilityProfile Chosen(const CLI::App& set, const Options& options,
                                      std::ostream& err) {
  // Counts whether an option was given, not what it holds, so even an empty --product-name beside
  // a profile name is refused.
  const bool by_number =
      set.count("--platform") + set.count("--release") + set.count("--product-name") > 0;
  if (!options.name.empty() && by_number) {
    BadInput(err, "give either a profile name or --platform and --release, not both");
  }
  if (!options.name.empty()) {
    for (const auto& named : platform::NamedProfiles()) {
      if (named.name == options.name) return named.profile;
    }
    BadInput(err, "unknown profile \"" + options.name + "\"; the known ones are " + KnownNames());
  }
  // A --product-name on its own also ends here, since it says nothing about the numbers.
  if (set.count("--platform") == 0 || set.count("--release") == 0) {
    BadInput(err, "give a profile name (" + KnownNames() + ") or both --platform and --release");
  }
  platform::CompatibilityProfile profile;
  const auto platform_id = WholeNumber<std::int16_t>(options.platform);
  if (!platform_id) {
    BadInput(err, "--platform takes a whole number from -32768 to 32767, not \"" +
                      options.platform + "\"");
  }
  profile.platform_id = *platform_id;
  // The split is at the first point: "6.1.1" gives major 6 and the minor text "1.1", which is no
  // whole number. Without a point the major takes the whole text and the minor stays empty, so "6"
  // is refused too.
  const auto point = options.release.find('.');
  const auto major = WholeNumber<std::uint32_t>(std::string_view(options.release).substr(0, point));
  const auto minor =
      point == std::string::npos
          ? std::nullopt
          : WholeNumber<std::uint32_t>(std::string_view(options.release).substr(point + 1));
  // Two decimals of the version number hold the minor part, so 99 is the largest that fits.
  if (!major || !minor || *minor > 99) {
    BadInput(err, "--release takes MAJOR.MINOR, two whole numbers with MINOR from 0 to 99, not \"" +
                      options.release + "\"");
  }
  profile.major_version = *major;
  profile.minor_version = *minor;
  // Left unset when the option is absent, and the name already in the store then stays.
  if (set.count("--product-name") > 0) profile.product_name = options.product_name;
  return profile;
}

// The command line of "orvel profile set" with the options given, to run again as the
// administrator.
std::string SetCommand(const CLI::App& set, const Options& options) {
  // Repeats the options as they were typed, not the profile made from them, so the same checks run
  // again when the user pastes the line.
  std::string command = "orvel profile set";
  if (!options.name.empty()) command += " " + ShellWord(options.name);
  if (set.count("--platform") > 0) command += " --platform " + ShellWord(options.platform);
  if (set.count("--release") > 0) command += " --release " + ShellWord(options.release);
  if (set.count("--product-name") > 0) {
    command += " --product-name " + ShellWord(options.product_name);
  }
  return command;
}

// Names just the first extra argument.
void RejectExtras(const CLI::App& command, std::ostream& err) {
  const auto extras = command.remaining();
  if (!extras.empty()) BadInput(err, "unexpected argument \"" + extras.front() + "\"");
}

}  // namespace

void AddProfileCommand(CLI::App& app, std::ostream& out, std::ostream& err,
                       std::function<std::shared_ptr<platform::RegistryStore>()> open_store,
                       std::string machine_part) {
  // The parser writes into these fields after this function has returned; the copy of the pointer
  // in the callback keeps them alive.
  auto options = std::make_shared<Options>();
  CLI::App* profile = app.add_subcommand(
      "profile", "Show or set the Windows-compatibility profile that the OS gate reads");
  // Lets unknown words through the parser, so that RejectExtras can report them in this command's
  // own wording and with code 2.
  profile->allow_extras();
  CLI::App* set = profile->add_subcommand("set", "Set the profile by name or by number");
  set->allow_extras();
  set->add_option("NAME", options->name, "A known profile: " + KnownNames());
  set->add_option("--platform", options->platform, "Platform identifier (2: the NT family)");
  set->add_option("--release", options->release, "Release MAJOR.MINOR, e.g. 6.1");
  set->add_option("--product-name", options->product_name, "Product name (\"ProductName\")");

  const auto run = [&out, &err, open_store, machine = std::move(machine_part), options, profile,
                    set] {
    // Comes before the store is opened, so a mistyped subcommand does not touch it.
    RejectExtras(*profile, err);
    // Declared outside the try so that the handler can tell a store that failed to open, still
    // null, from one that failed later.
    std::shared_ptr<platform::RegistryStore> store;
    try {
      store = open_store();
      if (set->parsed()) {
        RejectExtras(*set, err);
        // Chosen is evaluated before WriteProfile is entered, so bad input leaves the store
        // unwritten.
        platform::WriteProfile(*store, Chosen(*set, *options, err));
      }
      Print(out, platform::ReadProfile(*store));
    } catch (const vb::Error& e) {
      // The profile is a fact of the machine, kept in the machine's part of the store, which
      // only the administrator may change.
      if (set->parsed() && store && store->Describe().find(machine) != std::string::npos &&
          !platform::MayWriteRegistryFile(machine)) {
        // Needs a "set", a store that did open, a description naming the machine's file, and no
        // right to write that file. Other failures get the plain description below.
        Fail(err,
             "setting the profile needs administrator rights: it is kept in the machine's part "
             "of the registry store, " +
                 machine + ", which only the administrator may change; run: sudo " +
                 SetCommand(*set, *options),
             1);
      }
      Fail(err, e.description(), 1);
    }
  };
  // The callback sits on the parent alone and runs with or without "set"; set->parsed() tells the
  // two apart.
  profile->callback(run);
}

}  // namespace cli
