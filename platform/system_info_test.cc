// System information over the registry store: the version numbers of the rule, the
// Windows 7 profile of a store that holds none, and profiles written and read back.
#include "platform/system_info.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/default_registry.h"
#include "vb/error_testing.h"

namespace platform {
namespace {

TEST(VersionNumberTest, IsMajorPlusMinorHundredthsInSinglePrecision) {
  struct Case {
    std::uint32_t major, minor, bits;
  };
  const Case cases[] = {
      {5, 1, 0x40A051ECU}, {6, 1, 0x40C051ECU},  {6, 0, 0x40C00000U},
      {6, 2, 0x40C0A3D7U}, {10, 0, 0x41200000U}, {4, 10, 0x40833333U},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(VersionNumber(c.major, c.minor)), c.bits);
  }
}

TEST(StoreSystemInfoTest, NewStoreReadsAsTheWindows7ProfileAndStaysEmpty) {
  const auto store = NewMemoryRegistryStore();
  const auto info = NewStoreSystemInfo(store);

  EXPECT_EQ(info->OSPlatform(), 2);
  EXPECT_EQ(info->OSVersion(), 6.01f);
  EXPECT_EQ(ReadProfile(*store), Windows7Profile());
  EXPECT_EQ(store->Read(), RegistryTree());
}

// A store whose file cannot be written, and none in a folder that cannot be made: reading
// the profile needs neither.
TEST(StoreSystemInfoTest, AStoreThatCannotBeWrittenReadsTheProfile) {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvel-sysinfo-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::string folder = pattern;
  ::chmod(folder.c_str(), 0555);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Without rights over the folder: nobody when the tests run as root.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(98);
    try {
      for (const std::string& path : {folder + "/registry.reg", folder + "/sub/registry.reg"}) {
        const auto store = OpenFileRegistryStore(path);
        if (NewStoreSystemInfo(store)->OSVersion() != 6.01f) ::_exit(1);
        if (ReadProfile(*store) != Windows7Profile()) ::_exit(2);
      }
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::chmod(folder.c_str(), 0700);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  std::filesystem::remove_all(folder);
}

TEST(StoreSystemInfoTest, ExistingProfileIsReadAndNotReplaced) {
  const auto store = NewMemoryRegistryStore();
  store->Update([](RegistryTree& tree) {
    RegistryKey& key =
        tree.Create(RegistryRoot::kLocalMachine, {"SOFTWARE", "Orvel", "Compatibility"});
    key.SetValue({"PlatformId", REG_DWORD, DwordData(1)});
    key.SetValue({"MajorVersion", REG_DWORD, DwordData(4)});
    key.SetValue({"MinorVersion", REG_DWORD, DwordData(10)});
    return true;
  });
  const auto info = NewStoreSystemInfo(store);

  EXPECT_EQ(info->OSPlatform(), 1);
  EXPECT_EQ(info->OSVersion(), VersionNumber(4, 10));
  EXPECT_EQ(ReadProfile(*store), (CompatibilityProfile{1, 4, 10, std::nullopt}));
}

TEST(StoreSystemInfoTest, NegativePlatformReadsAsItsSixteenBitValue) {
  const auto store = NewMemoryRegistryStore();
  WriteProfile(*store, {-1, 6, 1, std::nullopt});

  EXPECT_EQ(NewStoreSystemInfo(store)->OSPlatform(), -1);
}

TEST(StoreSystemInfoTest, ValuesThatAreNotNumbersFail) {
  const auto store = NewMemoryRegistryStore();
  WriteProfile(*store, Windows7Profile());
  store->Update([](RegistryTree& tree) {
    tree.Find(RegistryRoot::kLocalMachine, {"SOFTWARE", "Orvel", "Compatibility"})
        ->SetValue({"MinorVersion", REG_BINARY, {1, 0, 0, 0}});
    return true;
  });
  const auto info = NewStoreSystemInfo(store);

  EXPECT_EQ(info->OSPlatform(), 2);
  EXPECT_TRUE(vb::testing::RaisesError(
      [&] { info->OSVersion(); }, 13,
      "The compatibility profile in in-memory registry store has "
      "\"MinorVersion\"=hex:01,00,00,00 under HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvel\\Compatibility, "
      "where a number is needed (\"MinorVersion\"=dword:00000002, say)"));
}

TEST(CompatibilityProfileTest, NamedProfilesReadBackAsWritten) {
  for (const auto& named : NamedProfiles()) {
    SCOPED_TRACE(std::string(named.name));
    const auto store = NewMemoryRegistryStore();

    WriteProfile(*store, named.profile);

    EXPECT_EQ(ReadProfile(*store), named.profile);
  }
}

TEST(CompatibilityProfileTest, ProfileWithoutNameKeepsTheStoredName) {
  const auto store = NewMemoryRegistryStore();
  WriteProfile(*store, Windows7Profile());

  WriteProfile(*store, {2, 6, 0, std::nullopt});

  EXPECT_EQ(ReadProfile(*store), (CompatibilityProfile{2, 6, 0, "Windows 7 Professional"}));
}

// The profile is a fact of the machine: where the machine's part has one, that is the
// profile, whatever the user's part holds; without a machine's part, the user's is.
TEST(ProfileRegistryStoreTest, TheMachinePartHoldsTheProfile) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "orvel-profile-XXXXXX").string();
  const fs::path folder = ::mkdtemp(pattern.data());
  const fs::path machine = folder / "machine.reg";
  const auto set = [](const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  };
  const auto old = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
  };
  const auto old_single = old("ORVEL_REGISTRY");
  const auto old_machine = old("ORVEL_MACHINE_REGISTRY");
  const auto old_config = old("XDG_CONFIG_HOME");
  set("ORVEL_REGISTRY", std::nullopt);
  set("ORVEL_MACHINE_REGISTRY", machine.string());
  set("XDG_CONFIG_HOME", folder.string());
  const auto profile = [](const char* name) {
    for (const auto& named : NamedProfiles()) {
      if (named.name == name) return named.profile;
    }
    return CompatibilityProfile();
  };
  WriteProfile(*OpenFileRegistryStore((folder / "orvel" / "registry.reg").string()), profile("10"));

  // No machine's part yet: the user's profile.
  EXPECT_EQ(NewStoreSystemInfo(ProfileRegistryStore())->OSVersion(), 10.0f);
  // The machine's part with its own profile.
  WriteProfile(*OpenFileRegistryStore(machine.string()), profile("xp"));
  EXPECT_EQ(NewStoreSystemInfo(ProfileRegistryStore())->OSVersion(), VersionNumber(5, 1));
  EXPECT_EQ(ReadProfile(*ProfileRegistryStore()), profile("xp"));

  set("ORVEL_REGISTRY", old_single);
  set("ORVEL_MACHINE_REGISTRY", old_machine);
  set("XDG_CONFIG_HOME", old_config);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace platform
