// The registry store: one contract for the file store and the in-memory store, then what
// only the file does (its text, its faults, its folder, its path from the environment) and
// two processes writing it at the same moment.
#include "platform/registry_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/default_registry.h"
#include "platform/registry_error.h"
#include "platform/registry_format.h"
#include "platform/scoped_variable_testing.h"
#include "vb/error.h"
#include "vb/error_testing.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using platform::testing::ScopedVariable;

const KeyPath kOrvel = {"SOFTWARE", "Orvel"};

// A folder of its own for each test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "orvel-registry-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A key below HKEY_LOCAL_MACHINE, written into the store.
void Put(RegistryStore& store, const KeyPath& key) {
  store.Update([&](RegistryTree& tree) {
    tree.Create(RegistryRoot::kLocalMachine, key);
    return true;
  });
}

std::string ReadFile(const fs::path& path) {
  std::string text(fs::file_size(path), '\0');
  std::ifstream(path, std::ios::binary)
      .read(text.data(), static_cast<std::streamsize>(text.size()));
  return text;
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

struct StoreFactory {
  std::string name;
  std::function<std::shared_ptr<RegistryStore>(const fs::path& folder)> make;
};

void PrintTo(const StoreFactory& factory, std::ostream* out) { *out << factory.name; }

class RegistryStoreContractTest : public ::testing::TestWithParam<StoreFactory> {
 protected:
  TempFolder folder_;
  std::shared_ptr<RegistryStore> store_ = GetParam().make(folder_.path());
};

TEST_P(RegistryStoreContractTest, NewStoreIsEmpty) { EXPECT_EQ(store_->Read(), RegistryTree()); }

TEST_P(RegistryStoreContractTest, UpdateKeepsWhatChangeMade) {
  store_->Update([](RegistryTree& tree) {
    tree.Create(RegistryRoot::kLocalMachine, kOrvel).SetValue({"A", REG_SZ, TextData("1")});
    return true;
  });

  const RegistryTree tree = store_->Read();
  const RegistryKey* key = tree.Find(RegistryRoot::kLocalMachine, {"software", "ORVEL"});
  ASSERT_NE(key, nullptr);
  ASSERT_NE(key->FindValue("a"), nullptr);
  EXPECT_EQ(key->FindValue("a")->data, TextData("1"));
}

TEST_P(RegistryStoreContractTest, UpdateSeesTheLatestContents) {
  for (const char* name : {"First", "Second"}) {
    store_->Update([&](RegistryTree& tree) {
      tree.Create(RegistryRoot::kLocalMachine, kOrvel).SetValue({name, REG_DWORD, DwordData(1)});
      return true;
    });
  }

  const RegistryTree tree = store_->Read();
  const RegistryKey* key = tree.Find(RegistryRoot::kLocalMachine, kOrvel);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->values().size(), 2U);
}

TEST_P(RegistryStoreContractTest, RefusedOrFailedChangeLeavesTheStoreAsItWas) {
  // A first value that stays.
  store_->Update([](RegistryTree& tree) {
    tree.Create(RegistryRoot::kLocalMachine, kOrvel).SetValue({"Kept", REG_DWORD, DwordData(1)});
    return true;
  });
  const RegistryTree before = store_->Read();

  // A change that declines, then one that fails half way.
  store_->Update([](RegistryTree& tree) {
    tree.Create(RegistryRoot::kLocalMachine, {"Declined"});
    return false;
  });
  EXPECT_TRUE(vb::testing::RaisesError(
      [this] {
        store_->Update([](RegistryTree& tree) -> bool {
          tree.Create(RegistryRoot::kLocalMachine, {"Failed"});
          throw vb::overflow();
        });
      },
      6, "Overflow"));

  EXPECT_EQ(store_->Read(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, RegistryStoreContractTest,
    ::testing::Values(StoreFactory{"File",
                                   [](const fs::path& folder) {
                                     return OpenFileRegistryStore(
                                         (folder / "sub" / "registry.reg").string());
                                   }},
                      StoreFactory{"Memory",
                                   [](const fs::path&) { return NewMemoryRegistryStore(); }},
                      StoreFactory{"MergedWritingTheMachinePart",
                                   [](const fs::path& folder) {
                                     return NewMergedRegistryStore(
                                         OpenFileRegistryStore((folder / "machine.reg").string()),
                                         OpenFileRegistryStore((folder / "user.reg").string()),
                                         [] { return true; });
                                   }},
                      StoreFactory{"MergedWritingTheUserPart",
                                   [](const fs::path& folder) {
                                     return NewMergedRegistryStore(
                                         OpenFileRegistryStore((folder / "machine.reg").string()),
                                         OpenFileRegistryStore((folder / "user.reg").string()),
                                         [] { return false; });
                                   }}),
    [](const auto& test) { return test.param.name; });

class FileRegistryStoreTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  fs::path path_ = folder_.path() / "registry.reg";
  std::shared_ptr<RegistryStore> store_ = OpenFileRegistryStore(path_.string());
};

TEST_F(FileRegistryStoreTest, WritesTheRegeditText) {
  store_->Update([](RegistryTree& tree) {
    tree.Create(RegistryRoot::kLocalMachine, kOrvel).SetValue({"A", REG_DWORD, DwordData(2)});
    return true;
  });

  EXPECT_EQ(ReadFile(path_),
            "Windows Registry Editor Version 5.00\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvel]\n"
            "\"A\"=dword:00000002\n"
            "\n");
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_.path())) {
    names.insert(entry.path().filename().string());
  }
  EXPECT_EQ(names, (std::set<std::string>{"registry.reg", "registry.reg.lock"}));
}

TEST_F(FileRegistryStoreTest, DamagedFileFailsWithItsLineAndIsNotChanged) {
  const std::string damaged =
      "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\A]\n\"A\"=dword:zz\n";
  WriteFile(path_, damaged);
  const std::string description =
      path_.string() + ", line 4: a dword value that is not 1 to 8 hexadecimal digits";

  // Reading fails, naming the file and the line.
  try {
    store_->Read();
    ADD_FAILURE() << "read a damaged store";
  } catch (const RegistryError& e) {
    EXPECT_EQ(e.code(), ERROR_BADDB);
    EXPECT_EQ(e.description(), description);
  }
  // Writing fails the same way before the change is even asked, and the file stays.
  bool asked = false;
  try {
    store_->Update([&](RegistryTree&) { return asked = true; });
    ADD_FAILURE() << "wrote a damaged store";
  } catch (const RegistryError& e) {
    EXPECT_EQ(e.code(), ERROR_BADDB);
    EXPECT_EQ(e.description(), description);
  }
  EXPECT_FALSE(asked);
  EXPECT_EQ(ReadFile(path_), damaged);
}

// Runs `body` in a child process, as a user without rights over files it does not own
// when `unprivileged` (this user, or nobody when the tests run as root). The child's exit
// code is body's, 99 when it raised, 98 when the user could not be changed.
int InChild(bool unprivileged, const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      ::_exit(98);
    }
    int code = 99;
    try {
      code = body();
    } catch (...) {
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(FileRegistryStoreTest, StoreInAFolderThatCannotBeMadeFailsWithAccessDenied) {
  fs::permissions(folder_.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
  const std::string sub = (folder_.path() / "sub").string();
  const int code = InChild(true, [&] {
    const auto store = OpenFileRegistryStore(sub + "/registry.reg");
    try {
      store->Update([](RegistryTree&) { return true; });
      return 1;
    } catch (const RegistryError& e) {
      const bool named = e.description().find(sub) != std::string::npos;
      if (e.code() == ERROR_ACCESS_DENIED && named) return 0;
      std::fprintf(stderr, "%d %s\n", static_cast<int>(e.code()), e.description().c_str());
      return 2;
    }
  });
  fs::permissions(folder_.path(), fs::perms::owner_all);
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(fs::exists(sub));
}

// What a write leaves in the folder, whatever stands at the store's path or near it.
TEST_F(FileRegistryStoreTest, WritesKeepWhatStandsAtThePathAndNearIt) {
  struct Case {
    const char* story;
    std::function<void(const fs::path& folder)> arrange;
    const char* store;  // the path the store is opened at
    const char* file;   // the file that holds the store afterwards
    std::set<std::string> names;
    fs::perms mode;
  };
  const auto put = [](const fs::path& path, const char* text, fs::perms mode) {
    WriteFile(path, text);
    fs::permissions(path, mode);
  };
  const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write;
  const fs::perms rw_r = rw | fs::perms::group_read | fs::perms::others_read;
  const Case cases[] = {
      {"a store of its own mode keeps it",
       [&](const fs::path& f) { put(f / "registry.reg", "", rw); },
       "registry.reg",
       "registry.reg",
       {"registry.reg", "registry.reg.lock"},
       rw},
      {"a linked store is written through, locked beside its file",
       [&](const fs::path& f) {
         fs::create_directory(f / "real");
         put(f / "real" / "store.reg", "", rw);
         fs::create_symlink("real/store.reg", f / "registry.reg");
       },
       "registry.reg",
       "real/store.reg",
       {"registry.reg", "real"},
       rw},
      {"a link planted at the old temporary name is left alone",
       [&](const fs::path& f) {
         put(f / "victim", "victim's own", rw_r);
         fs::create_symlink("victim", f / "registry.reg.tmp");
       },
       "registry.reg",
       "registry.reg",
       {"registry.reg", "registry.reg.lock", "registry.reg.tmp", "victim"},
       rw_r},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    const TempFolder folder;
    c.arrange(folder.path());
    const mode_t mask = ::umask(022);
    OpenFileRegistryStore((folder.path() / c.store).string())->Update([](RegistryTree& tree) {
      tree.Create(RegistryRoot::kLocalMachine, kOrvel);
      return true;
    });
    ::umask(mask);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, c.names);
    const fs::path file = folder.path() / c.file;
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_NE(ReadFile(file).find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvel]"), std::string::npos);
    EXPECT_EQ(fs::status(file).permissions(), c.mode);
    if (fs::exists(folder.path() / "victim")) {
      EXPECT_EQ(ReadFile(folder.path() / "victim"), "victim's own");
    }
    if (std::string(c.file) != c.store) {
      EXPECT_TRUE(fs::is_symlink(folder.path() / c.store));
      EXPECT_TRUE(fs::exists(folder.path() / (std::string(c.file) + ".lock")));
    }
  }
}

// A FIFO where the store or its lock file belongs fails at once, for readers and writers;
// each runs in a child that an alarm ends, as waiting would hang the tests.
TEST_F(FileRegistryStoreTest, AStoreThatIsNoRegularFileIsRefusedWithoutWaiting) {
  struct Case {
    const char* fifo;
    const char* what;  // the end of the description
  };
  const Case cases[] = {
      {"registry.reg", "registry.reg: cannot read it: not a regular file"},
      {"registry.reg.lock", "registry.reg.lock: cannot open the lock file: not a regular file"},
  };
  for (const Case& c : cases) {
    for (const bool writing : {false, true}) {
      SCOPED_TRACE(std::string(c.fifo) + (writing ? ", writing" : ", reading"));
      const TempFolder folder;
      const fs::path store = folder.path() / "registry.reg";
      WriteFile(store.string() + ".lock", "");
      fs::remove(folder.path() / c.fifo);
      ASSERT_EQ(::mkfifo((folder.path() / c.fifo).c_str(), 0600), 0);
      const int code = InChild(false, [&] {
        ::alarm(10);
        try {
          const auto opened = OpenFileRegistryStore(store.string());
          if (writing) {
            opened->Update([](RegistryTree&) { return true; });
          } else {
            opened->Read();
          }
          return 1;
        } catch (const RegistryError& e) {
          const std::string expected = "registry store " + (folder.path() / "").string() + c.what;
          if (e.code() == ERROR_REGISTRY_IO_FAILED && e.description() == expected) return 0;
          std::fprintf(stderr, "%d %s\n", static_cast<int>(e.code()), e.description().c_str());
          return 2;
        }
      });
      EXPECT_EQ(code, 0);
    }
  }
}

TEST_F(FileRegistryStoreTest, ReadingAStoreThatIsNotThereCreatesNothing) {
  const fs::path in_folder = folder_.path() / "registry.reg";
  const fs::path below = folder_.path() / "sub" / "registry.reg";
  for (const fs::path& path : {in_folder, below}) {
    SCOPED_TRACE(path.string());
    EXPECT_EQ(OpenFileRegistryStore(path.string())->Read(), RegistryTree());
    EXPECT_TRUE(fs::is_empty(folder_.path()));
  }
}

TEST_F(FileRegistryStoreTest, StoreBelowAFileFailsWithAnIoFailureNamingIt) {
  WriteFile(path_, "");
  const auto below = (path_ / "registry.reg").string();
  const auto store = OpenFileRegistryStore(below);

  try {
    store->Update([](RegistryTree&) { return true; });
    ADD_FAILURE() << "wrote below a file";
  } catch (const RegistryError& e) {
    EXPECT_EQ(e.code(), ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(e.description(),
              "registry store " + below + ": cannot create the store's folder: Not a directory");
  }
}

// The machine's part and the user's, each a file of its own, read as one.
class MergedRegistryStoreTest : public ::testing::Test {
 protected:
  void Put(RegistryStore& store, const KeyPath& key, const std::string& name, DWORD value) {
    store.Update([&](RegistryTree& tree) {
      tree.Create(RegistryRoot::kLocalMachine, key).SetValue({name, REG_DWORD, DwordData(value)});
      return true;
    });
  }
  std::shared_ptr<RegistryStore> Merged(bool machine_writable) {
    return NewMergedRegistryStore(machine_, user_, [machine_writable] { return machine_writable; });
  }
  static std::vector<std::string> ValueNames(const RegistryTree& tree, const KeyPath& key) {
    std::vector<std::string> names;
    if (const RegistryKey* found = tree.Find(RegistryRoot::kLocalMachine, key)) {
      for (const RegistryValue& value : found->values()) names.push_back(value.name);
    }
    return names;
  }

  TempFolder folder_;
  std::shared_ptr<RegistryStore> machine_ =
      OpenFileRegistryStore((folder_.path() / "machine.reg").string());
  std::shared_ptr<RegistryStore> user_ =
      OpenFileRegistryStore((folder_.path() / "user.reg").string());
};

TEST_F(MergedRegistryStoreTest, ReadsSeeBothPartsTheUsersFirst) {
  Put(*machine_, kOrvel, "Shared", 1);
  Put(*machine_, kOrvel, "MachineOnly", 1);
  Put(*machine_, {"SOFTWARE", "Machine"}, "A", 1);
  Put(*user_, kOrvel, "UserOnly", 2);
  Put(*user_, kOrvel, "Shared", 2);

  const RegistryTree tree = Merged(false)->Read();
  EXPECT_EQ(ValueNames(tree, kOrvel),
            (std::vector<std::string>{"UserOnly", "Shared", "MachineOnly"}));
  EXPECT_EQ(tree.Find(RegistryRoot::kLocalMachine, kOrvel)->FindValue("Shared")->data,
            DwordData(2));
  EXPECT_NE(tree.Find(RegistryRoot::kLocalMachine, {"SOFTWARE", "Machine"}), nullptr);
}

TEST_F(MergedRegistryStoreTest, AChangeIsWrittenIntoOnePartOnly) {
  for (const bool machine_writable : {true, false}) {
    SCOPED_TRACE(machine_writable ? "machine part writable" : "machine part not writable");
    const TempFolder folder;
    const auto machine = OpenFileRegistryStore((folder.path() / "machine.reg").string());
    const auto user = OpenFileRegistryStore((folder.path() / "user.reg").string());
    Put(*machine, kOrvel, "Kept", 1);
    const RegistryTree machine_before = machine->Read();
    const auto merged =
        NewMergedRegistryStore(machine, user, [machine_writable] { return machine_writable; });

    // The change sees both parts; only what it changed is written, into one part.
    merged->Update([](RegistryTree& tree) {
      RegistryKey& key = tree.Create(RegistryRoot::kLocalMachine, kOrvel);
      EXPECT_NE(key.FindValue("Kept"), nullptr);
      key.SetValue({"New", REG_DWORD, DwordData(7)});
      return true;
    });

    const RegistryStore& written = machine_writable ? *machine : *user;
    const RegistryStore& untouched = machine_writable ? *user : *machine;
    const std::vector<std::string> written_names = machine_writable
                                                       ? std::vector<std::string>{"Kept", "New"}
                                                       : std::vector<std::string>{"New"};
    EXPECT_EQ(ValueNames(written.Read(), kOrvel), written_names);
    EXPECT_EQ(untouched.Read(), machine_writable ? RegistryTree() : machine_before);
    // The user's part comes first when read.
    const std::vector<std::string> merged_names = machine_writable
                                                      ? std::vector<std::string>{"Kept", "New"}
                                                      : std::vector<std::string>{"New", "Kept"};
    EXPECT_EQ(ValueNames(merged->Read(), kOrvel), merged_names);
  }
}

// A user removes what the user's own part holds, whatever the machine's part holds too (the
// machine's then shows through, as in the classes root); what only the machine's part holds
// cannot be removed by the user, and the message says who may.
TEST_F(MergedRegistryStoreTest, AUserRemovesTheUsersOwnAndNotTheMachines) {
  Put(*machine_, kOrvel, "Machine", 1);
  Put(*user_, kOrvel, "Machine", 2);
  Put(*user_, kOrvel, "User", 2);
  const auto merged = Merged(false);
  // A value of the user's own goes; one that both parts hold goes from the user's part.
  merged->Update([](RegistryTree& tree) {
    RegistryKey* key = tree.Find(RegistryRoot::kLocalMachine, kOrvel);
    return key->DeleteValue("User") && key->DeleteValue("Machine");
  });
  EXPECT_EQ(ValueNames(user_->Read(), kOrvel), std::vector<std::string>{});
  EXPECT_EQ(ValueNames(merged->Read(), kOrvel), (std::vector<std::string>{"Machine"}));

  // The user's own copy of a key the machine's part holds too goes as a whole.
  Put(*user_, kOrvel, "User", 3);
  merged->Update([](RegistryTree& tree) {
    return tree.Find(RegistryRoot::kLocalMachine, {"SOFTWARE"})->RemoveChild("Orvel");
  });
  EXPECT_EQ(user_->Read().Find(RegistryRoot::kLocalMachine, kOrvel), nullptr);
  EXPECT_EQ(ValueNames(merged->Read(), kOrvel), (std::vector<std::string>{"Machine"}));

  // Now only the machine's part holds it: the user cannot remove it.
  const std::string denied = machine_->Describe() +
                             ": cannot remove the key HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvel: "
                             "access denied: the machine's part can be changed only by the "
                             "administrator";
  const RegistryTree user_before = user_->Read();
  try {
    merged->Update([](RegistryTree& tree) {
      return tree.Find(RegistryRoot::kLocalMachine, {"SOFTWARE"})->RemoveChild("Orvel");
    });
    ADD_FAILURE() << "removed a key that only the machine's part holds";
  } catch (const RegistryError& e) {
    EXPECT_EQ(e.code(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(e.description(), denied);
  }
  // The failed change left both parts as they were.
  EXPECT_EQ(user_->Read(), user_before);
  EXPECT_EQ(ValueNames(machine_->Read(), kOrvel), (std::vector<std::string>{"Machine"}));
}

// A message tells where an entry is: the user's part first, else the machine's, else the
// whole store; a part that cannot be read holds nothing.
TEST_F(MergedRegistryStoreTest, NamesThePartThatHoldsAKey) {
  Put(*machine_, {"SOFTWARE", "Both"}, "Machine", 1);
  Put(*user_, {"SOFTWARE", "Both"}, "User", 1);
  Put(*machine_, {"SOFTWARE", "Machine"}, "Machine", 1);
  const auto merged = Merged(false);
  const std::string machine = machine_->Describe();
  const std::string user = user_->Describe();
  struct Case {
    KeyPath key;
    std::string part;
  };
  const Case cases[] = {
      {{"SOFTWARE", "Both"}, user},
      {{"SOFTWARE", "Machine"}, machine},
      {{"SOFTWARE", "Neither"}, merged->Describe()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.back());
    EXPECT_EQ(merged->DescribePartHolding(RegistryRoot::kLocalMachine, c.key), c.part);
  }
  EXPECT_EQ(user_->DescribePartHolding(RegistryRoot::kLocalMachine, {"SOFTWARE", "Nowhere"}), user);

  WriteFile(folder_.path() / "user.reg", "not a registry file\n");
  EXPECT_EQ(merged->DescribePartHolding(RegistryRoot::kLocalMachine, {"SOFTWARE", "Both"}),
            machine);
}

TEST(MayWriteRegistryFileTest, AsksTheNearestFolderThatExists) {
  TempFolder folder;
  WriteFile(folder.path() / "file", "");
  EXPECT_TRUE(MayWriteRegistryFile((folder.path() / "registry.reg").string()));
  EXPECT_TRUE(MayWriteRegistryFile((folder.path() / "var" / "lib" / "registry.reg").string()));
  EXPECT_FALSE(MayWriteRegistryFile((folder.path() / "file" / "registry.reg").string()));
}

// Without ORVEL_REGISTRY the machine's part and the user's make the store; this process
// may write the machine's part in a folder of its own.
TEST(DefaultRegistryStoreTest, IsTheMachinePartUnderTheUsers) {
  TempFolder folder;
  const auto machine = folder.path() / "machine" / "registry.reg";
  ScopedVariable single("ORVEL_REGISTRY", std::nullopt);
  ScopedVariable machine_path("ORVEL_MACHINE_REGISTRY", machine.string());
  ScopedVariable config("XDG_CONFIG_HOME", (folder.path() / "config").string());
  const auto user = folder.path() / "config" / "orvel" / "registry.reg";
  Put(*OpenFileRegistryStore(user.string()), {"SOFTWARE", "User"});

  DefaultRegistryStore()->Update([](RegistryTree& tree) {
    tree.Create(RegistryRoot::kLocalMachine, {"SOFTWARE", "Machine"});
    return true;
  });

  const RegistryTree tree = DefaultRegistryStore()->Read();
  EXPECT_NE(tree.Find(RegistryRoot::kLocalMachine, {"SOFTWARE", "User"}), nullptr);
  EXPECT_NE(tree.Find(RegistryRoot::kLocalMachine, {"SOFTWARE", "Machine"}), nullptr);
  EXPECT_NE(OpenFileRegistryStore(machine.string())
                ->Read()
                .Find(RegistryRoot::kLocalMachine, {"SOFTWARE", "Machine"}),
            nullptr);
  EXPECT_EQ(DefaultRegistryStore()->Describe(),
            "registry store " + machine.string() + " under registry store " + user.string());
}

TEST(DefaultRegistryPathTest, FollowsTheEnvironment) {
  struct Case {
    std::optional<std::string> orvel_registry, xdg_config_home, home;
    std::string path;
  };
  const Case cases[] = {
      {"/srv/r.reg", "/xdg", "/home/u", "/srv/r.reg"},
      {std::nullopt, "/xdg", "/home/u", "/xdg/orvel/registry.reg"},
      {"", "", "/home/u", "/home/u/.config/orvel/registry.reg"},
      {std::nullopt, "relative", "/home/u", "/home/u/.config/orvel/registry.reg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ScopedVariable orvel("ORVEL_REGISTRY", c.orvel_registry);
    ScopedVariable xdg("XDG_CONFIG_HOME", c.xdg_config_home);
    ScopedVariable home("HOME", c.home);
    EXPECT_EQ(DefaultRegistryPath(), c.path);
  }
}

TEST(DefaultRegistryStoreTest, UsesThePathNamedAtEachOperation) {
  TempFolder folder;
  const auto first = folder.path() / "first.reg";
  const auto second = folder.path() / "second.reg";
  const auto write = [] {
    DefaultRegistryStore()->Update([](RegistryTree& tree) {
      tree.Create(RegistryRoot::kLocalMachine, kOrvel);
      return true;
    });
  };

  {
    ScopedVariable env("ORVEL_REGISTRY", first.string());
    write();
  }
  {
    ScopedVariable env("ORVEL_REGISTRY", second.string());
    write();
    EXPECT_EQ(DefaultRegistryStore()->Describe(), "registry store " + second.string());
  }

  EXPECT_TRUE(fs::exists(first));
  EXPECT_TRUE(fs::exists(second));
}

// Two processes each add their own values to the same store, released at the same moment;
// every value of both is there afterwards.
TEST_F(FileRegistryStoreTest, TwoProcessesWritingAtOnceBothKeepTheirValues) {
  constexpr int kValuesPerProcess = 40;
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  pid_t children[2];
  for (int child = 0; child < 2; ++child) {
    children[child] = ::fork();
    ASSERT_GE(children[child], 0);
    if (children[child] == 0) {
      ::close(start[1]);
      char go;
      const bool released = ::read(start[0], &go, 1) == 0;
      int status = released ? 0 : 3;
      try {
        const auto store = OpenFileRegistryStore(path_.string());
        for (int i = 0; i < kValuesPerProcess && status == 0; ++i) {
          store->Update([&](RegistryTree& tree) {
            tree.Create(RegistryRoot::kLocalMachine, kOrvel)
                .SetValue({"P" + std::to_string(child) + "_" + std::to_string(i), REG_DWORD,
                           DwordData(static_cast<DWORD>(i))});
            return true;
          });
        }
      } catch (...) {
        status = 4;
      }
      ::_exit(status);
    }
  }
  // Closing the pipe releases both children at once.
  ::close(start[0]);
  ::close(start[1]);
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }

  const RegistryTree tree = store_->Read();
  const RegistryKey* key = tree.Find(RegistryRoot::kLocalMachine, kOrvel);
  ASSERT_NE(key, nullptr);
  for (int child = 0; child < 2; ++child) {
    for (int i = 0; i < kValuesPerProcess; ++i) {
      const std::string name = "P" + std::to_string(child) + "_" + std::to_string(i);
      const RegistryValue* value = key->FindValue(name);
      ASSERT_NE(value, nullptr) << name;
      EXPECT_EQ(value->data, DwordData(static_cast<DWORD>(i))) << name;
    }
  }
}

}  // namespace
}  // namespace platform
