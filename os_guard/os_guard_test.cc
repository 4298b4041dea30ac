// The OS gate over registry store files made for each case, with counting wrappers that
// show which facts were read and whether the registry was touched, and a scripted message
// box that records the gate's message.
#include "os_guard/os_guard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "automation/regsvr32.h"
#include "platform/system_info.h"
#include "vb/error_testing.h"
#include "vb/msgbox.h"

namespace os_guard {

// The gate's private routines, for the tests of the product-name read.
struct OsGuardTestAccess {
  static std::string GET_OS_NAME(OS_GUARD& gate) { return gate.GET_OS_NAME(); }
};

namespace {

namespace fs = std::filesystem;
using platform::BYTE;
using platform::DWORD;
using platform::HKEY;
using platform::LONG;
using platform::REGSAM;

struct Counts {
  int platform_reads = 0;
  int version_reads = 0;
  int registry_calls = 0;
  int keys_opened = 0;  // successful opens
  int keys_closed = 0;
};

// Counts the reads of a control and passes them on.
class CountingSystemInfo final : public platform::SystemInfo {
 public:
  CountingSystemInfo(std::unique_ptr<platform::SystemInfo> target, Counts& counts)
      : target_(std::move(target)), counts_(counts) {}
  std::int16_t OSPlatform() override {
    ++counts_.platform_reads;
    return target_->OSPlatform();
  }
  float OSVersion() override {
    ++counts_.version_reads;
    return target_->OSVersion();
  }

 private:
  std::unique_ptr<platform::SystemInfo> target_;
  Counts& counts_;
};

// Counts every registry call and passes it on.
class CountingRegistry final : public platform::RegistryApiWrapper {
 public:
  CountingRegistry(std::shared_ptr<platform::RegistryApi> target, Counts& counts)
      : RegistryApiWrapper(std::move(target)), counts_(counts) {}

  bool fail_second_query = false;  // the second read of a value fails, as if it changed size

  LONG RegOpenKeyExA(HKEY key, const char* sub_key, DWORD options, REGSAM sam,
                     HKEY* result) override {
    ++counts_.registry_calls;
    const LONG code = RegistryApiWrapper::RegOpenKeyExA(key, sub_key, options, sam, result);
    if (code == platform::ERROR_SUCCESS) ++counts_.keys_opened;
    return code;
  }
  LONG RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data,
                        DWORD* size) override {
    ++counts_.registry_calls;
    if (fail_second_query && ++queries_ == 2) return platform::ERROR_MORE_DATA;
    return RegistryApiWrapper::RegQueryValueExA(key, name, reserved, type, data, size);
  }
  LONG RegCloseKey(HKEY key) override {
    ++counts_.registry_calls;
    ++counts_.keys_closed;
    return RegistryApiWrapper::RegCloseKey(key);
  }
  LONG RegCreateKeyExA(HKEY key, const char* sub_key, DWORD reserved, char* class_name,
                       DWORD options, REGSAM sam, const void* security, HKEY* result,
                       DWORD* disposition) override {
    ++counts_.registry_calls;
    return RegistryApiWrapper::RegCreateKeyExA(key, sub_key, reserved, class_name, options, sam,
                                               security, result, disposition);
  }
  LONG RegSetValueExA(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data,
                      DWORD size) override {
    ++counts_.registry_calls;
    return RegistryApiWrapper::RegSetValueExA(key, name, reserved, type, data, size);
  }
  LONG RegDeleteValueA(HKEY key, const char* name) override {
    ++counts_.registry_calls;
    return RegistryApiWrapper::RegDeleteValueA(key, name);
  }
  LONG RegDeleteKeyA(HKEY key, const char* sub_key) override {
    ++counts_.registry_calls;
    return RegistryApiWrapper::RegDeleteKeyA(key, sub_key);
  }
  LONG RegDeleteTreeA(HKEY key, const char* sub_key) override {
    ++counts_.registry_calls;
    return RegistryApiWrapper::RegDeleteTreeA(key, sub_key);
  }

 private:
  Counts& counts_;
  int queries_ = 0;
};

// The text of a store file with a compatibility profile and, unless product_line is none,
// the CurrentVersion key holding that line.
std::string StoreText(std::int16_t platform, DWORD major, DWORD minor,
                      const std::optional<std::string>& product_line) {
  char numbers[160];
  std::snprintf(numbers, sizeof numbers,
                "\"PlatformId\"=dword:%08x\n\"MajorVersion\"=dword:%08x\n"
                "\"MinorVersion\"=dword:%08x\n",
                static_cast<unsigned>(static_cast<std::uint16_t>(platform)), major, minor);
  std::string text =
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvel\\Compatibility]\n" +
      std::string(numbers) + "\n";
  if (product_line) {
    text += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion]\n" +
            *product_line + "\n";
  }
  return text;
}

std::string Delimited(const std::vector<std::string>& texts) {
  std::string out;
  for (const auto& t : texts) out += "«" + t + "» ";
  return out;
}

// A store file of its own, a gate over it with counting wrappers, and a message box that
// records what the gate shows.
class OsGuardTest : public ::testing::Test {
 protected:
  OsGuardTest() {
    std::string pattern = (fs::temp_directory_path() / "orvel-gate-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    path_ = folder_ / "registry.reg";
  }
  ~OsGuardTest() override { fs::remove_all(folder_); }

  // A new gate over the store file with the given text.
  OS_GUARD& GateOver(const std::string& text) {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
    counts_ = Counts();
    const auto store = platform::OpenFileRegistryStore(path_.string());
    slot_ = std::make_shared<FormSlot>([this, store] {
      return std::make_unique<CountingSystemInfo>(platform::NewStoreSystemInfo(store), counts_);
    });
    registry_ = std::make_shared<CountingRegistry>(platform::NewStoreRegistryApi(store), counts_);
    gate_.emplace(slot_, registry_);
    return *gate_;
  }

  fs::path folder_;
  fs::path path_;
  Counts counts_;
  std::shared_ptr<FormSlot> slot_;
  std::shared_ptr<CountingRegistry> registry_;
  std::optional<OS_GUARD> gate_;
  std::shared_ptr<vb::ScriptedMessageBox> box_ = std::make_shared<vb::ScriptedMessageBox>();
  vb::ScopedMessageBox installed_{box_};
};

const std::string kLongName = "Windows Vista " + std::string(241, 'x');  // 255 bytes

TEST_F(OsGuardTest, AllowsAndRefusesByPlatformVersionAndProductName) {
  struct Case {
    const char* what;
    std::int16_t platform;
    DWORD major, minor;
    std::optional<std::string> product_line;
    std::int16_t result;
    std::vector<std::string> messages;
    bool reads_version;
    bool reads_registry;
  };
  const Case cases[] = {
      {"Windows 98",
       1,
       4,
       10,
       "\"ProductName\"=\"Windows 98\"",
       5,
       {" THE O/S PLATFORM & VERSION ARE...1----0"},
       false,
       false},
      {"XP", 2, 5, 1, "\"ProductName\"=\"Microsoft Windows XP\"", 0, {}, true, false},
      {"7", 2, 6, 1, std::nullopt, 0, {}, true, false},
      {"Vista", 2, 6, 0, "\"ProductName\"=\"Windows Vista (TM) Business\"", 0, {}, true, true},
      {"vista in lower case", 2, 6, 0, "\"ProductName\"=\"windows vista home\"", 0, {}, true, true},
      {"Vista inside a longer word",
       2,
       6,
       0,
       "\"ProductName\"=\"MyVistaEdition\"",
       0,
       {},
       true,
       true},
      {"server of version 6",
       2,
       6,
       0,
       "\"ProductName\"=\"Windows Server (R) 2008 Standard\"",
       3,
       {" THE O/S PLATFORM & VERSION ARE...2----6"},
       true,
       true},
      {"CurrentVersion key missing",
       2,
       6,
       0,
       std::nullopt,
       3,
       {" THE O/S PLATFORM & VERSION ARE...2----6"},
       true,
       true},
      {"Vista name over 255 bytes",
       2,
       6,
       0,
       "\"ProductName\"=\"" + kLongName + "\"",
       3,
       {" THE O/S PLATFORM & VERSION ARE...2----6"},
       true,
       true},
      {"Vista name of 254 bytes",
       2,
       6,
       0,
       "\"ProductName\"=\"" + kLongName.substr(0, 254) + "\"",
       0,
       {},
       true,
       true},
      {"Vista name as expandable text",
       2,
       6,
       0,
       "\"ProductName\"=hex(2):57,69,6e,64,6f,77,73,20,56,69,73,74,61,00",
       3,
       {" THE O/S PLATFORM & VERSION ARE...2----6"},
       true,
       true},
      {"Vista name as raw bytes",
       2,
       6,
       0,
       "\"ProductName\"=hex:56,69,73,74,61,00",
       3,
       {" THE O/S PLATFORM & VERSION ARE...2----6"},
       true,
       true},
      {"release 5.0",
       2,
       5,
       0,
       std::nullopt,
       4,
       {" THE O/S PLATFORM & VERSION ARE...2----5"},
       true,
       false},
      {"release 5.2",
       2,
       5,
       2,
       std::nullopt,
       4,
       {" THE O/S PLATFORM & VERSION ARE...2----5.02"},
       true,
       false},
      {"release 6.2",
       2,
       6,
       2,
       "\"ProductName\"=\"Windows Vista\"",
       4,
       {" THE O/S PLATFORM & VERSION ARE...2----6.02"},
       true,
       false},
      {"release 10.0",
       2,
       10,
       0,
       "\"ProductName\"=\"Windows 10 Pro\"",
       4,
       {" THE O/S PLATFORM & VERSION ARE...2----10"},
       true,
       false},
      {"platform 3",
       3,
       6,
       1,
       std::nullopt,
       5,
       {" THE O/S PLATFORM & VERSION ARE...3----0"},
       false,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = box_->records().size();
    OS_GUARD& gate = GateOver(StoreText(c.platform, c.major, c.minor, c.product_line));

    EXPECT_EQ(gate.OS_ALLOW(), c.result);

    std::vector<std::string> shown;
    for (auto i = before; i < box_->records().size(); ++i) {
      const auto& request = box_->records()[i].request;
      shown.push_back(request.prompt);
      EXPECT_EQ(request.buttons, vb::MsgBoxButtons::kOkOnly);
      EXPECT_FALSE(request.title.has_value());
    }
    EXPECT_EQ(shown, c.messages) << Delimited(shown);
    EXPECT_EQ(counts_.platform_reads, 1);
    EXPECT_EQ(counts_.version_reads, c.reads_version ? 1 : 0);
    EXPECT_EQ(counts_.registry_calls > 0, c.reads_registry) << counts_.registry_calls;
    EXPECT_EQ(counts_.keys_closed, counts_.keys_opened);
  }
}

TEST(OsGuardVersionTest, VersionOneBitAwayFrom501IsRefused) {
  struct Case {
    std::uint32_t bits;
    std::int16_t result;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {0x40A051ECU, 0, {}},
      {0x40A051EDU, 4, {" THE O/S PLATFORM & VERSION ARE...2----5.010001"}},
      {0x40A051EBU, 4, {" THE O/S PLATFORM & VERSION ARE...2----5.01"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    auto box = std::make_shared<vb::ScriptedMessageBox>();
    vb::ScopedMessageBox installed(box);
    auto slot = std::make_shared<FormSlot>([&] {
      return std::make_unique<platform::FixedSystemInfo>(2, std::bit_cast<float>(c.bits));
    });
    OS_GUARD gate(slot, platform::NewStoreRegistryApi(platform::NewMemoryRegistryStore()));

    EXPECT_EQ(gate.OS_ALLOW(), c.result);
    EXPECT_EQ(box->prompts(), c.messages) << Delimited(box->prompts());
  }
}

TEST_F(OsGuardTest, ProductNameTextTellsWhatTheRegistryGave) {
  struct Case {
    const char* what;
    std::optional<std::string> product_line;
    bool fail_second_query;
    std::string name;
  };
  const Case cases[] = {
      {"text", "\"ProductName\"=\"Windows Server (R) 2008 Standard\"", false,
       "OS Name : Windows Server (R) 2008 Standard"},
      {"UTF-8 text", "\"ProductName\"=\"Windows Vista\xE2\x84\xA2\"", false,
       "OS Name : Windows Vista\xE2\x84\xA2"},
      {"key missing", std::nullopt, false, "OS Name : Error: Failed while openning"},
      {"value missing", "\"Other\"=\"x\"", false, "OS Name : Error : Cannot read the registry"},
      {"255 bytes", "\"ProductName\"=\"" + kLongName + "\"", false,
       "OS Name : Error : Cannot read the registry"},
      {"254 bytes", "\"ProductName\"=\"" + kLongName.substr(0, 254) + "\"", false,
       "OS Name : " + kLongName.substr(0, 254)},
      {"expandable text", "\"ProductName\"=hex(2):41,00", false, "OS Name : "},
      {"raw bytes", "\"ProductName\"=hex:41,00", false, "OS Name : "},
      {"number", "\"ProductName\"=dword:00000041", false, "OS Name : "},
      {"text of no bytes", "\"ProductName\"=hex(1):", false, "OS Name : "},
      {"second read fails", "\"ProductName\"=\"Windows Vista\"", true,
       "OS Name : Error: Sorry cannot extract the data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OS_GUARD& gate = GateOver(StoreText(2, 6, 0, c.product_line));
    registry_->fail_second_query = c.fail_second_query;

    const std::string name = OsGuardTestAccess::GET_OS_NAME(gate);

    EXPECT_EQ("«" + name + "»", "«" + c.name + "»");
    EXPECT_EQ(counts_.keys_closed, counts_.keys_opened);
  }
}

TEST_F(OsGuardTest, FactsThatCannotBeReadFailTheCallWithoutAMessage) {
  struct Case {
    const char* what;
    std::string text;
    std::int32_t number;
    std::string description;
  };
  const std::string header = "Windows Registry Editor Version 5.00\n";
  const std::string compatibility = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvel\\Compatibility]\n";
  const Case cases[] = {
      {"damaged store", header + compatibility + "\"PlatformId\"=two\n", 75,
       path_.string() + ", line 3: value data that is neither \"text\", dword: nor hex:"},
      {"platform as text", header + compatibility + "\"PlatformId\"=\"2\"\n", 13,
       "The compatibility profile in registry store " + path_.string() +
           " has \"PlatformId\"=\"2\" under HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvel\\Compatibility, "
           "where a number is needed (\"PlatformId\"=dword:00000002, say)"},
      {"platform past 16 bits", header + compatibility + "\"PlatformId\"=dword:00008000\n", 6,
       "Overflow"},
      {"version missing", header + compatibility + "\"PlatformId\"=dword:00000002\n", 5,
       "The compatibility profile in registry store " + path_.string() +
           " has no value \"MajorVersion\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OS_GUARD& gate = GateOver(c.text);

    EXPECT_TRUE(vb::testing::RaisesError([&] { gate.OS_ALLOW(); }, c.number, c.description));

    EXPECT_TRUE(box_->records().empty());
    EXPECT_EQ(counts_.registry_calls, 0);
  }
}

TEST_F(OsGuardTest, HiddenFormIsMadeOnFirstReadAndKept) {
  int controls_made = 0;
  auto slot = std::make_shared<FormSlot>([&] {
    ++controls_made;
    return std::make_unique<platform::FixedSystemInfo>(2, 6.01f);
  });
  OS_GUARD gate(slot, platform::NewStoreRegistryApi(platform::NewMemoryRegistryStore()));

  // No form before the first call.
  EXPECT_FALSE(slot->loaded());
  // The first call makes it, the second keeps it.
  EXPECT_EQ(gate.OS_ALLOW(), 0);
  EXPECT_EQ(gate.OS_ALLOW(), 0);
  EXPECT_EQ(controls_made, 1);
  ASSERT_TRUE(slot->loaded());
  EXPECT_EQ(slot->Form().Caption(), "DUMMY FORM FOR SYSINFO");
}

TEST_F(OsGuardTest, EveryCallReadsThePlatformAfresh) {
  OS_GUARD& gate = GateOver(StoreText(2, 6, 1, std::nullopt));
  EXPECT_EQ(gate.OS_ALLOW(), 0);

  std::ofstream(path_, std::ios::binary | std::ios::trunc) << StoreText(2, 6, 2, std::nullopt);

  EXPECT_EQ(gate.OS_ALLOW(), 4);
  EXPECT_EQ(counts_.platform_reads, 2);
}

// Sets ORVEL_REGISTRY for the life of the guard.
class ScopedRegistryPath {
 public:
  explicit ScopedRegistryPath(const std::string& path) {
    if (const char* old = std::getenv("ORVEL_REGISTRY")) old_ = old;
    ::setenv("ORVEL_REGISTRY", path.c_str(), 1);
  }
  ~ScopedRegistryPath() {
    if (old_) {
      ::setenv("ORVEL_REGISTRY", old_->c_str(), 1);
    } else {
      ::unsetenv("ORVEL_REGISTRY");
    }
  }

 private:
  std::optional<std::string> old_;
};

// The machine of a program over the test's store file, which holds the profile too.
automation::Machine MachineOver(const fs::path& path) {
  return automation::NewMachine(platform::OpenFileRegistryStore(path.string()));
}

TEST_F(OsGuardTest, RegisteredClassGatesOnTheStoreOfItsMachine) {
  const automation::Machine machine = MachineOver(path_);
  RegisterClass();

  // By its programmatic identifier, over a store that does not exist yet: the Windows 7
  // profile, allowed, and nothing written.
  const auto by_prog_id = automation::QueryInterface<automation::_OS_GUARD>(
      automation::CreateObject(machine, "Proj_REGFUNS_1.OS_GUARD"));
  ASSERT_NE(by_prog_id, nullptr);
  EXPECT_EQ(by_prog_id->OS_ALLOW(), 0);
  EXPECT_FALSE(fs::exists(path_));

  // By its class identifier, after the store changed to Windows 98.
  std::ofstream(path_, std::ios::binary | std::ios::trunc)
      << StoreText(1, 4, 10, "\"ProductName\"=\"Windows 98\"");
  const auto by_class_id = automation::QueryInterface<automation::_OS_GUARD>(
      automation::CreateObject(machine, kOsGuardClassId));
  ASSERT_NE(by_class_id, nullptr);
  EXPECT_EQ(by_class_id->OS_ALLOW(), 5);
  EXPECT_EQ(box_->prompts(), std::vector<std::string>{" THE O/S PLATFORM & VERSION ARE...1----0"});
  automation::RevokeClassFactory(automation::kOsGuardProgId);
}

// The gates of one thread share the component's form slot while they read one store; a gate
// over another store gets a slot of its own.
TEST_F(OsGuardTest, AThreadsGatesShareTheFormSlotOfTheirStore) {
  const auto store = platform::OpenFileRegistryStore(path_.string());
  const auto other = platform::NewMemoryRegistryStore();
  const auto slot = ComponentFormSlot(store);

  EXPECT_EQ(ComponentFormSlot(store), slot);
  EXPECT_NE(ComponentFormSlot(other), slot);
  std::shared_ptr<FormSlot> on_another_thread;
  std::thread([&] { on_another_thread = ComponentFormSlot(store); }).join();
  EXPECT_NE(on_another_thread, slot);
}

// A gate holds its thread's form slot with it: made on a thread that has ended since, it
// keeps the slot and the form made there, and reads on from that form.
TEST_F(OsGuardTest, AGateMadeOnAThreadThatHasEndedKeepsItsForm) {
  std::ofstream(path_, std::ios::binary) << StoreText(2, 6, 2, std::nullopt);
  const automation::Machine machine = MachineOver(path_);
  std::shared_ptr<OS_GUARD> gate;
  std::weak_ptr<FormSlot> slot;
  std::thread([&] {
    gate = NewOsGuard(machine);
    slot = ComponentFormSlot(machine.profile);
    EXPECT_EQ(gate->OS_ALLOW(), 4);
  }).join();

  if (const auto kept = slot.lock()) {
    EXPECT_TRUE(kept->loaded());
  } else {
    ADD_FAILURE() << "the thread's form slot went with its thread";
  }
  EXPECT_EQ(gate->OS_ALLOW(), 4);
  gate.reset();
  EXPECT_TRUE(slot.expired());
  const std::string message = " THE O/S PLATFORM & VERSION ARE...2----6.02";
  EXPECT_EQ(box_->prompts(), (std::vector<std::string>{message, message}));
}

TEST_F(OsGuardTest, ComponentFileGivesTheClass) {
  std::ofstream(path_, std::ios::binary) << StoreText(2, 6, 2, std::nullopt);

  const auto gate = automation::QueryInterface<automation::_OS_GUARD>(
      automation::CreateObjectFromLibrary(MachineOver(path_), ORVEL_OS_GUARD_DLL, kOsGuardClassId));

  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->OS_ALLOW(), 4);
  EXPECT_EQ(box_->prompts(),
            std::vector<std::string>{" THE O/S PLATFORM & VERSION ARE...2----6.02"});
}

TEST_F(OsGuardTest, RegisteredComponentFileIsCreatedByItsProgId) {
  // The component file's registration writes the store the environment names.
  ScopedRegistryPath env(path_.string());
  std::ofstream(path_, std::ios::binary) << StoreText(2, 5, 1, std::nullopt);
  automation::RevokeClassFactory(automation::kOsGuardProgId);
  const automation::Machine machine = MachineOver(path_);

  // regsvr32 writes the class into the store; creation then loads the file it names.
  ASSERT_EQ(automation::Regsvr32({"/s", ORVEL_OS_GUARD_DLL}, *machine.registry),
            automation::kRegsvrOk);
  const auto gate = automation::QueryInterface<automation::_OS_GUARD>(
      automation::CreateObject(machine, automation::kOsGuardProgId));
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->OS_ALLOW(), 0);

  // Unregistered, the class cannot be created any more.
  ASSERT_EQ(automation::Regsvr32({"/u", "/s", ORVEL_OS_GUARD_DLL}, *machine.registry),
            automation::kRegsvrOk);
  EXPECT_TRUE(vb::testing::RaisesError(
      [&] { automation::CreateObject(machine, automation::kOsGuardProgId); }, 429,
      "ActiveX component can't create object"));
}

}  // namespace
}  // namespace os_guard
