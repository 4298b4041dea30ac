// `orvel profile` over a store file of its own: what it prints, what each way of setting
// writes, and the exit code and message of bad input.
#include "cli/profile_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system_info.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

// Drives the profile command through a real CLI::App and checks the exit code, both streams and
// the profile left in the store. The fixture opens one store on a file in a fresh temporary
// folder. Each Run builds a new app and new streams over that same store, so what one Run sets is
// seen by the next in the same test, but not by other tests.
struct Outcome {
  int code;
  std::string out;
  std::string err;
};

class ProfileCommandTest : public ::testing::Test {
 protected:
  ProfileCommandTest() {
    std::string pattern = (fs::temp_directory_path() / "orvel-profile-XXXXXX").string();
    // mkdtemp replaces the X's inside pattern itself, which is why it needs a writable string.
    folder_ = ::mkdtemp(pattern.data());
    // Opening does not create the file; the bad-input test depends on that when it checks that no
    // file exists.
    store_ = platform::OpenFileRegistryStore((folder_ / "registry.reg").string());
  }
  ~ProfileCommandTest() override { fs::remove_all(folder_); }

  // Runs `orvel ARGS...` as the command line would, with the profile command alone.
  Outcome Run(std::vector<std::string> args) {
    std::ostringstream out;
    std::ostringstream err;
    CLI::App app("orvel");
    app.require_subcommand(1);
    // The machine's part is given as a path in a subfolder that is not created, apart from the
    // store's own file, so these tests stay off the message about administrator rights.
    AddProfileCommand(
        app, out, err, [this] { return store_; }, (folder_ / "machine" / "registry.reg").string());
    // The parser takes the first element for the program's name and skips it. It must go in before
    // the pointers are collected, since inserting moves the strings.
    args.insert(args.begin(), "orvel");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    int code = 0;
    try {
      app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& e) {
      // The command's CLI::RuntimeError is a ParseError too, so its failures and the parser's own
      // both get their code here. The code stays 0 when parse returns normally.
      code = app.exit(e, out, err);
    }
    return {code, out.str(), err.str()};
  }

  fs::path folder_;
  std::shared_ptr<platform::RegistryStore> store_;
};

// The store file does not exist yet, so this pins the profile that is reported when nothing is
// stored.
TEST_F(ProfileCommandTest, NewStoreShowsWindows7) {
  const Outcome outcome = Run({"profile"});

  EXPECT_EQ(outcome.code, 0);
  EXPECT_EQ(outcome.out,
            "Platform: 2\nVersion: 6.01\nRelease: 6.1\nProduct name: Windows 7 Professional\n");
  EXPECT_EQ(outcome.err, "");
}

TEST_F(ProfileCommandTest, SetByNameWritesTheNamedProfile) {
  struct Case {
    std::string name;
    std::int16_t platform;
    std::uint32_t major, minor;
    std::string product_name;
    std::string version;
  };
  // "vista" and "server2008" share their numbers and differ in the product name alone. The
  // versions cover a minor number of 10 (4.10 becomes 4.1), one digit (6.1 becomes 6.01) and zero
  // (6.0 becomes 6).
  const Case cases[] = {
      {"9x", 1, 4, 10, "Windows 98", "4.1"},
      {"xp", 2, 5, 1, "Microsoft Windows XP", "5.01"},
      {"vista", 2, 6, 0, "Windows Vista (TM) Business", "6"},
      {"7", 2, 6, 1, "Windows 7 Professional", "6.01"},
      {"server2008", 2, 6, 0, "Windows Server (R) 2008 Standard", "6"},
      {"8", 2, 6, 2, "Windows 8 Pro", "6.02"},
      {"10", 2, 10, 0, "Windows 10 Pro", "10"},
  };
  // All cases go into one store, so each must fully replace the profile of the case before it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);

    const Outcome outcome = Run({"profile", "set", c.name});

    EXPECT_EQ(outcome.code, 0) << outcome.err;
    EXPECT_EQ(platform::ReadProfile(*store_),
              (platform::CompatibilityProfile{c.platform, c.major, c.minor, c.product_name}));
    // The line breaks on both sides make this match the whole line; otherwise "6" would also be
    // found in "6.01".
    EXPECT_NE(outcome.out.find("\nVersion: " + c.version + "\n"), std::string::npos) << outcome.out;
  }
}

TEST_F(ProfileCommandTest, SetByNumbersWritesThemAndKeepsAnUnnamedProduct) {
  // With a product name.
  Outcome outcome = Run({"profile", "set", "--platform", "2", "--release", "6.2", "--product-name",
                         "Windows Server 2012"});
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  EXPECT_EQ(outcome.out,
            "Platform: 2\nVersion: 6.02\nRelease: 6.2\nProduct name: Windows Server 2012\n");

  // Without one, the stored name stays.
  outcome = Run({"profile", "set", "--platform=1", "--release=4.90"});
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  // The numbers are replaced while the name from the first run remains. The minor number is kept
  // as 90, not shortened to 9 as the decimal 4.9 would be.
  EXPECT_EQ(platform::ReadProfile(*store_),
            (platform::CompatibilityProfile{1, 4, 90, "Windows Server 2012"}));
}

TEST_F(ProfileCommandTest, BadInputSaysWhyAndExitsWith2) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Covers a missing choice, an unknown name, mixed ways of choosing, and numbers that fail to
  // parse. "40000" is a number but too large for 16 bits, "6.100" has a minor number above 99, and
  // "-6.1" fails because the major number is unsigned.
  const Case cases[] = {
      {{"profile", "set"},
       "give a profile name (9x, xp, vista, 7, server2008, 8, 10) or both --platform and "
       "--release"},
      {{"profile", "set", "vista2"},
       "unknown profile \"vista2\"; the known ones are 9x, xp, vista, 7, server2008, 8, 10"},
      {{"profile", "set", "xp", "--platform", "2"},
       "give either a profile name or --platform and --release, not both"},
      {{"profile", "set", "--platform", "2"},
       "give a profile name (9x, xp, vista, 7, server2008, 8, 10) or both --platform and "
       "--release"},
      {{"profile", "set", "--platform", "40000", "--release", "6.1"},
       "--platform takes a whole number from -32768 to 32767, not \"40000\""},
      {{"profile", "set", "--platform", "two", "--release", "6.1"},
       "--platform takes a whole number from -32768 to 32767, not \"two\""},
      {{"profile", "set", "--platform", "2", "--release", "6"},
       "--release takes MAJOR.MINOR, two whole numbers with MINOR from 0 to 99, not \"6\""},
      {{"profile", "set", "--platform", "2", "--release", "6.100"},
       "--release takes MAJOR.MINOR, two whole numbers with MINOR from 0 to 99, not \"6.100\""},
      {{"profile", "set", "--platform", "2", "--release", "6.1.1"},
       "--release takes MAJOR.MINOR, two whole numbers with MINOR from 0 to 99, not \"6.1.1\""},
      {{"profile", "set", "--platform", "2", "--release", "-6.1"},
       "--release takes MAJOR.MINOR, two whole numbers with MINOR from 0 to 99, not \"-6.1\""},
      {{"profile", "set", "xp", "more"}, "unexpected argument \"more\""},
      {{"profile", "show"}, "unexpected argument \"show\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());

    const Outcome outcome = Run(c.args);

    EXPECT_EQ(outcome.code, 2);
    // Compares the whole of the error stream, so a second line from the parser would fail the
    // test.
    EXPECT_EQ(outcome.err, "orvel profile: " + c.message + "\n");
    EXPECT_EQ(outcome.out, "");
  }
  // Nothing was written by any of them.
  EXPECT_FALSE(fs::exists(folder_ / "registry.reg"));
}

TEST_F(ProfileCommandTest, DamagedStoreIsNamedAndExitsWith1) {
  std::ofstream(folder_ / "registry.reg") << "Windows Registry Editor Version 5.00\n[nowhere]\n";

  const Outcome outcome = Run({"profile"});

  // The input was fine and the store was not, hence 1 rather than 2.
  EXPECT_EQ(outcome.code, 1);
  EXPECT_EQ(outcome.err, "orvel profile: " + (folder_ / "registry.reg").string() +
                             ", line 2: unknown root key \"nowhere\"\n");
}

}  // namespace
}  // namespace cli
