// The component layer: registration in the store and its exact removal, creation by
// programmatic and class identifier from a loaded library that lives as long as its
// objects, the 429 failure, and the regsvr32 tool in process and as real processes.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "automation/creatable_classes.h"
#include "automation/object.h"
#include "automation/registration.h"
#include "automation/regsvr32.h"
#include "automation/testing/probe_component.h"
#include "platform/default_registry.h"
#include "platform/registry_api.h"
#include "platform/registry_error.h"
#include "platform/registry_store.h"
#include "vb/error.h"
#include "vb/error_testing.h"
#include "vb/msgbox.h"

namespace automation {
namespace {

namespace fs = std::filesystem;

const std::string kProbe1 = ORVEL_PROBE1;  // the library files, built beside the test
const std::string kProbe2 = ORVEL_PROBE2;
const std::string kProbe3 = ORVEL_PROBE3;
const std::string kRegsvr32 = ORVEL_REGSVR32;

ClassInfo SampleClass() {
  return {.prog_id = "Proj_X.X",
          .class_id = "{11111111-2222-3333-4444-555555555555}",
          .default_interface = "_X",
          .type_library = "Proj_X",
          .interface_id = "{11111111-2222-3333-4444-666666666666}",
          .type_library_id = "{11111111-2222-3333-4444-777777777777}"};
}

// The machine of a program, over the store that ORVEL_REGISTRY names for each test: the
// store that the probe libraries' own registration writes.
const Machine& TheMachine() {
  static const Machine machine = NewMachine(platform::DefaultRegistryStore());
  return machine;
}

int RunRegsvr32(const std::vector<std::string>& args) {
  return Regsvr32(args, *platform::DefaultRegistryStore());
}

bool IsLoaded(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
}

// Each test gets a store file of its own through ORVEL_REGISTRY.
class ComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("orvel-automation-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    store_path_ = (dir_ / "registry.reg").string();
    setenv("ORVEL_REGISTRY", store_path_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ORVEL_REGISTRY");
    fs::remove_all(dir_);
  }

  platform::RegistryTree Store() const {
    return platform::OpenFileRegistryStore(store_path_)->Read();
  }

  fs::path dir_;
  std::string store_path_;
  std::shared_ptr<vb::ScriptedMessageBox> box_ = std::make_shared<vb::ScriptedMessageBox>();
  vb::ScopedMessageBox scoped_{box_};
};

TEST_F(ComponentTest, RegistrationIsFoundAndItsRemovalLeavesTheRestOfTheStore) {
  const auto store = platform::OpenFileRegistryStore(store_path_);
  auto api = platform::NewStoreRegistryApi(store);
  // Stage 1: an unrelated key that must survive.
  RegisterClassInStore(*store,
                       {.prog_id = "Other.Other",
                        .class_id = "{0}",
                        .default_interface = "_O",
                        .type_library = "Other",
                        .interface_id = "{1}",
                        .type_library_id = "{2}"},
                       "/opt/other.dll");
  const auto before = Store();

  // Stage 2: the class is found by both identifiers with its library.
  RegisterClassInStore(*store, SampleClass(), "/opt/x.dll");
  for (const char* id : {"Proj_X.X", "{11111111-2222-3333-4444-555555555555}"}) {
    SCOPED_TRACE(id);
    auto found = FindRegisteredClass(*api, id);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->class_id, SampleClass().class_id);
    EXPECT_EQ(found->library_path, "/opt/x.dll");
  }

  // Stage 3: unregistration removes exactly what registration wrote.
  UnregisterClassFromStore(*store, SampleClass());
  EXPECT_FALSE(FindRegisteredClass(*api, "Proj_X.X").has_value());
  EXPECT_EQ(Store(), before);
}

// A store over another that counts its changes and, while `refuse` is set, refuses every
// one as a full disk does.
class CountingStore final : public platform::RegistryStore {
 public:
  explicit CountingStore(std::shared_ptr<platform::RegistryStore> target)
      : target_(std::move(target)) {}

  std::string Describe() const override { return target_->Describe(); }
  platform::RegistryTree Read() const override { return target_->Read(); }
  void Update(const std::function<bool(platform::RegistryTree&)>& change) override {
    ++updates;
    if (refuse) {
      throw platform::RegistryError(platform::ERROR_REGISTRY_IO_FAILED,
                                    "registry store (test): cannot save: No space left on device");
    }
    target_->Update(change);
  }

  int updates = 0;
  bool refuse = false;  // every change refused

 private:
  std::shared_ptr<platform::RegistryStore> target_;
};

// A registration and an unregistration are one change of the store each, so a refused or
// cut-off save leaves the store as it was: all of the class, or nothing of it.
TEST(Registration, IsOneChangeOfTheStoreAllOrNothing) {
  CountingStore store(platform::NewMemoryRegistryStore());
  // Another class, which stays.
  RegisterClassInStore(store,
                       {.prog_id = "Other.Other",
                        .class_id = "{0}",
                        .default_interface = "_O",
                        .type_library = "Other",
                        .interface_id = "{1}",
                        .type_library_id = "{2}"},
                       "/opt/other.dll");
  const platform::RegistryTree other = store.Read();
  store.updates = 0;
  RegisterClassInStore(store, SampleClass(), "/opt/x.dll");
  EXPECT_EQ(store.updates, 1);
  const platform::RegistryTree complete = store.Read();
  UnregisterClassFromStore(store, SampleClass());
  EXPECT_EQ(store.updates, 2);
  EXPECT_EQ(store.Read(), other);

  const struct {
    const char* what;
    bool registered_before;
    std::function<void()> step;
    const char* description;
  } cases[] = {
      {"registration", false, [&] { RegisterClassInStore(store, SampleClass(), "/opt/x.dll"); },
       "Registering Proj_X.X: registry store (test): cannot save: No space left on device"},
      {"unregistration", true, [&] { UnregisterClassFromStore(store, SampleClass()); },
       "Unregistering Proj_X.X: registry store (test): cannot save: No space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store.refuse = false;
    if (c.registered_before) RegisterClassInStore(store, SampleClass(), "/opt/x.dll");
    const platform::RegistryTree before = store.Read();
    EXPECT_EQ(before, c.registered_before ? complete : other);
    store.refuse = true;
    try {
      c.step();
      ADD_FAILURE() << "the store refused, and yet no failure";
    } catch (const platform::RegistryError& e) {
      EXPECT_EQ(e.code(), platform::ERROR_REGISTRY_IO_FAILED);
      EXPECT_EQ(e.description(), c.description);
    }
    EXPECT_EQ(store.Read(), before);
  }
}

ClassInfo ProbeClass(int n) {
  const std::string name = "PROBE" + std::to_string(n);
  const std::string id = name + "-0001";
  return {.prog_id = "Proj_" + name + "." + name,
          .class_id = "{" + id + "}",
          .default_interface = "_" + name,
          .type_library = "Proj_" + name,
          .interface_id = "{" + id + "-I}",
          .type_library_id = "{" + id + "-T}"};
}

// A program that hosts the components: the registered class comes from the library the
// store names, even where the process had a factory of its own for it; the other from the
// program's folder; a component missing from the folder fails when it is created, saying so.
TEST_F(ComponentTest, ClassesAreCreatableFromTheStoreElseFromTheProgramsFolder) {
  auto& registry = *TheMachine().calls;
  RegisterClassInStore(*platform::DefaultRegistryStore(), ProbeClass(2), kProbe2);
  RegisterClassFactory(ProbeClass(2), [](const Machine&) { return std::shared_ptr<Object>(); });
  const std::string folder = fs::path(kProbe1).parent_path().string();

  const std::vector<CreatableClass> creatable = MakeClassesCreatable(
      registry,
      {{ProbeClass(1), "PROBE1.dll"}, {ProbeClass(2), "PROBE2.dll"}, {ProbeClass(4), "PROBE4.dll"}},
      folder);

  ASSERT_EQ(creatable.size(), 3u);
  EXPECT_EQ(creatable[0].prog_id, "Proj_PROBE1.PROBE1");
  EXPECT_EQ(creatable[0].library, folder + "/PROBE1.dll");
  EXPECT_FALSE(creatable[0].registered);
  EXPECT_EQ(creatable[1].prog_id, "Proj_PROBE2.PROBE2");
  EXPECT_EQ(creatable[1].library, kProbe2);
  EXPECT_TRUE(creatable[1].registered);
  EXPECT_EQ(creatable[2].library, folder + "/PROBE4.dll");
  {
    const auto one =
        QueryInterface<testing::Probe>(CreateObject(TheMachine(), "Proj_PROBE1.PROBE1"));
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(IsLoaded(kProbe1));
    EXPECT_NE(QueryInterface<testing::Probe>(CreateObject(TheMachine(), "Proj_PROBE2.PROBE2")),
              nullptr);
  }
  try {
    CreateObject(TheMachine(), "Proj_PROBE4.PROBE4");
    ADD_FAILURE() << "created a class whose library is not in the folder";
  } catch (const vb::Error& error) {
    EXPECT_EQ(error.number(), 429);
    EXPECT_NE(error.description().find("PROBE4.dll"), std::string::npos) << error.description();
  }
  RevokeClassFactory("Proj_PROBE1.PROBE1");
  RevokeClassFactory("Proj_PROBE4.PROBE4");
}

// Creation looks a class up in the machine it is handed and nowhere else: the store that
// ORVEL_REGISTRY names stays absent, and a registration whose file is gone is told as the
// handed store holds it.
TEST_F(ComponentTest, AClassIsLookedUpInTheHandedMachineAlone) {
  const auto store = platform::NewMemoryRegistryStore();
  RegisterClassInStore(*store, ProbeClass(1), kProbe1);
  const std::string gone = (dir_ / "GONE.dll").string();
  RegisterClassInStore(*store, ProbeClass(3), gone);
  const Machine handed = NewMachine(store);

  EXPECT_NE(QueryInterface<testing::Probe>(CreateObject(handed, "Proj_PROBE1.PROBE1")), nullptr);
  EXPECT_TRUE(vb::testing::RaisesError(
      [&] { CreateObject(handed, "Proj_PROBE3.PROBE3"); }, 429,
      "ActiveX component can't create object (" + gone +
          ": the file is not there; the class Proj_PROBE3.PROBE3 is registered with it in "
          "in-memory registry store; regsvr32 /u \"" +
          gone + "\" removes that registration)"));
  EXPECT_TRUE(vb::testing::RaisesError([] { CreateObject(TheMachine(), "Proj_PROBE1.PROBE1"); },
                                       429, "ActiveX component can't create object"));
  EXPECT_FALSE(fs::exists(store_path_));
}

TEST_F(ComponentTest, Regsvr32TellsWhyARegistrationFailed) {
  std::ofstream(dir_ / "a-file") << "text";
  const std::string below_a_file = (dir_ / "a-file" / "registry.reg").string();
  setenv("ORVEL_REGISTRY", below_a_file.c_str(), 1);
  EXPECT_EQ(RunRegsvr32({kProbe1}), kRegsvrCallFailed);
  ASSERT_EQ(box_->prompts().size(), 1u);
  EXPECT_EQ(box_->prompts()[0],
            "DllRegisterServer in \"" + kProbe1 +
                "\" failed with code 0x80040201: Registering Proj_PROBE1.PROBE1: registry store " +
                below_a_file + ": cannot create the store's folder: Not a directory.");
}

TEST_F(ComponentTest, CreatingAnUnregisteredClassFailsWith429) {
  try {
    CreateObject(TheMachine(), "Proj_Nothing.Nothing");
    FAIL() << "created an unregistered class";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), 429);
    EXPECT_EQ(e.description(), "ActiveX component can't create object");
  }
}

TEST_F(ComponentTest, Regsvr32RegistersCreatesAndUnregisters) {
  // Stage 1: register; the tool says so.
  EXPECT_EQ(RunRegsvr32({kProbe1}), kRegsvrOk);
  ASSERT_EQ(box_->prompts().size(), 1u);
  EXPECT_NE(box_->prompts()[0].find("DllRegisterServer"), std::string::npos);
  EXPECT_NE(box_->prompts()[0].find("succeeded"), std::string::npos);

  // Stage 2: create by programmatic identifier; the library stays loaded while the object
  // lives and is unloaded after it.
  {
    auto probe = QueryInterface<testing::Probe>(CreateObject(TheMachine(), "Proj_PROBE1.PROBE1"));
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->LiveObjects(), 1);
    EXPECT_TRUE(IsLoaded(kProbe1));
  }
  EXPECT_FALSE(IsLoaded(kProbe1));

  // Stage 3: by class identifier too.
  EXPECT_NE(QueryInterface<testing::Probe>(CreateObject(TheMachine(), "{PROBE1-0001}")), nullptr);

  // Stage 4: /u /s removes it silently; creating it fails again.
  EXPECT_EQ(RunRegsvr32({"/u", "/s", kProbe1}), kRegsvrOk);
  EXPECT_EQ(box_->prompts().size(), 1u);
  EXPECT_TRUE(vb::testing::RaisesError([] { CreateObject(TheMachine(), "Proj_PROBE1.PROBE1"); },
                                       429, "ActiveX component can't create object"));
  EXPECT_FALSE(FindRegisteredClass(*TheMachine().calls, "Proj_PROBE1.PROBE1"));
}

TEST_F(ComponentTest, Regsvr32ReadsABackslashAsTheFolderSeparator) {
  const fs::path path(kProbe2);
  const std::string windows_style = path.parent_path().string() + "\\" + path.filename().string();
  EXPECT_EQ(RunRegsvr32({"/s", windows_style}), kRegsvrOk);
  auto found = FindRegisteredClass(*TheMachine().calls, "Proj_PROBE2.PROBE2");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->library_path, fs::canonical(path).string());
}

// Linux lets a folder's name hold "\\": only the separator before the file's name is read
// as the registrar's.
TEST_F(ComponentTest, Regsvr32KeepsBackslashesInFolderNames) {
  const fs::path folder = dir_ / "my\\components";
  fs::create_directories(folder);
  fs::copy_file(kProbe2, folder / "PROBE2.dll");
  EXPECT_EQ(RunRegsvr32({"/s", folder.string() + "\\PROBE2.dll"}), kRegsvrOk);
  auto found = FindRegisteredClass(*TheMachine().calls, "Proj_PROBE2.PROBE2");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->library_path, fs::canonical(folder / "PROBE2.dll").string());
}

// A failed registration is shown with its code and, where the library keeps it, why.
TEST_F(ComponentTest, Regsvr32ShowsWhyARegistrationFailed) {
  // A store that cannot be made: its folder would be below a file.
  std::ofstream(dir_ / "file") << "";
  setenv("ORVEL_REGISTRY", (dir_ / "file" / "registry.reg").c_str(), 1);
  struct Case {
    std::string library;
    std::string said;
  };
  const Case cases[] = {
      {ORVEL_FAILING, "DllRegisterServer in \"" + std::string(ORVEL_FAILING) +
                          "\" failed with code 0x80040201: registry store "
                          "/var/lib/orvel/registry.reg: cannot create the new store: "
                          "Permission denied."},
      {kProbe3, "DllRegisterServer in \"" + kProbe3 + "\" failed with code 0x80040201"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    EXPECT_EQ(RunRegsvr32({c.library}), kRegsvrCallFailed);
    ASSERT_FALSE(box_->prompts().empty());
    EXPECT_EQ(box_->prompts().back().rfind(c.said, 0), 0u) << box_->prompts().back();
  }
}

// A DISPLAY that names no reachable X server: the tool still registers and tells the
// outcome on standard error, as without a display.
TEST_F(ComponentTest, Regsvr32WithAnUnreachableDisplayWritesToStandardError) {
  const std::string said = (dir_ / "stderr").string();
  const pid_t pid = fork();
  ASSERT_NE(pid, -1);
  if (pid == 0) {
    setenv("DISPLAY", ":4711", 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
    std::freopen(said.c_str(), "w", stderr);
    execl(kRegsvr32.c_str(), kRegsvr32.c_str(), kProbe1.c_str(), nullptr);
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), kRegsvrOk);
  std::ifstream in(said);
  std::stringstream read;
  read << in.rdbuf();
  const std::string text = read.str();
  EXPECT_NE(text.find("DllRegisterServer in \"" + kProbe1 + "\" succeeded."), std::string::npos)
      << text;
  EXPECT_TRUE(FindRegisteredClass(*TheMachine().calls, "Proj_PROBE1.PROBE1"));
}

// Without ORVEL_REGISTRY the store is the machine's part under the user's: whoever may
// write the machine's part registers there for every user of the machine; a user who may
// not registers in their own part, and sees both.
TEST(MachinePartTest, RegistrationGoesWhereTheToolMayWrite) {
  std::string pattern = (fs::temp_directory_path() / "orvel-machine-XXXXXX").string();
  const fs::path root = ::mkdtemp(pattern.data());
  fs::permissions(root, fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
  const fs::path machine_folder = root / "var" / "lib" / "orvel";
  fs::create_directories(machine_folder);
  const fs::path machine = machine_folder / "registry.reg";
  const fs::path user_config = root / "user-config";
  fs::create_directories(user_config);
  const bool as_root = ::geteuid() == 0;
  constexpr uid_t kNobody = 65534;
  if (as_root) {
    // The other user owns their own configuration folder and nothing else.
    ASSERT_EQ(::chown(user_config.c_str(), kNobody, kNobody), 0);
  }
  const auto regsvr32 = [&](const std::string& library, bool other_user) {
    const pid_t pid = fork();
    if (pid == 0) {
      unsetenv("ORVEL_REGISTRY");
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      setenv("ORVEL_MACHINE_REGISTRY", machine.c_str(), 1);
      setenv("XDG_CONFIG_HOME", (other_user ? user_config : root / "admin-config").c_str(), 1);
      if (other_user && as_root && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) _exit(126);
      execl(kRegsvr32.c_str(), kRegsvr32.c_str(), "/s", library.c_str(), nullptr);
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const auto has = [](const fs::path& file, const char* prog_id) {
    auto api = platform::NewStoreRegistryApi(platform::OpenFileRegistryStore(file.string()));
    return FindRegisteredClass(*api, prog_id).has_value();
  };

  // Stage 1: the tool may write the machine's part: the class is registered there.
  EXPECT_EQ(regsvr32(kProbe1, false), kRegsvrOk);
  EXPECT_TRUE(has(machine, "Proj_PROBE1.PROBE1"));

  // Stage 2: a user who may not write it (another user, or the folder made read-only for
  // a test that does not run as root) registers in their own part.
  if (!as_root) fs::permissions(machine_folder, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(regsvr32(kProbe2, true), kRegsvrOk);
  const fs::path user = user_config / "orvel" / "registry.reg";
  EXPECT_TRUE(has(user, "Proj_PROBE2.PROBE2"));
  EXPECT_FALSE(has(machine, "Proj_PROBE2.PROBE2"));
  EXPECT_FALSE(has(user, "Proj_PROBE1.PROBE1"));
  // That user sees both.
  auto both = platform::NewStoreRegistryApi(platform::NewMergedRegistryStore(
      platform::OpenFileRegistryStore(machine.string()),
      platform::OpenFileRegistryStore(user.string()), [] { return false; }));
  EXPECT_TRUE(FindRegisteredClass(*both, "Proj_PROBE1.PROBE1").has_value());
  EXPECT_TRUE(FindRegisteredClass(*both, "Proj_PROBE2.PROBE2").has_value());

  fs::permissions(machine_folder, fs::perms::owner_all);
  fs::remove_all(root);
}

TEST_F(ComponentTest, Regsvr32FailsClearlyForAMissingFileOrALibraryThatIsNoComponent) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string said;
  };
  std::ofstream(dir_ / "not-a-library.dll") << "text";
  const std::vector<Case> cases = {
      {{(dir_ / "missing.dll").string()}, kRegsvrLoadFailed, "Could not load"},
      {{(dir_ / "not-a-library.dll").string()}, kRegsvrLoadFailed, "Could not load"},
      {{ORVEL_NOT_A_COMPONENT}, kRegsvrNoEntryPoint, "is not a component library"},
      {{}, kRegsvrBadArguments, "Usage: regsvr32"},
      {{"/x", kProbe1}, kRegsvrBadArguments, "Usage: regsvr32"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(no arguments)" : c.args.back());
    const auto shown = box_->prompts().size();
    EXPECT_EQ(RunRegsvr32(c.args), c.status);
    ASSERT_EQ(box_->prompts().size(), shown + 1);
    EXPECT_NE(box_->prompts().back().find(c.said), std::string::npos) << box_->prompts().back();
  }
}

TEST_F(ComponentTest, ThreeRegistrationsStartedAtOnceAllEndInTheStore) {
  std::vector<pid_t> children;
  for (const auto& library : {kProbe1, kProbe2, kProbe3}) {
    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      execl(kRegsvr32.c_str(), kRegsvr32.c_str(), "/s", library.c_str(), nullptr);
      _exit(127);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto api = TheMachine().calls;
  for (const char* prog_id : {"Proj_PROBE1.PROBE1", "Proj_PROBE2.PROBE2", "Proj_PROBE3.PROBE3"}) {
    SCOPED_TRACE(prog_id);
    EXPECT_TRUE(FindRegisteredClass(*api, prog_id).has_value());
  }
}

}  // namespace
}  // namespace automation
