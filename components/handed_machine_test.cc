// The converters and the gate work on the machine they are handed and on no other: with the
// environment pointed at a machine's and a user's store that must stay absent, a run and a
// gate check follow the compatibility profile of the handed store alone. The program does
// not even link the code that chooses the machine's own store.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "automation/machine.h"
#include "automation/object.h"
#include "automation/os_guard_interface.h"
#include "automation/registration.h"
#include "converter/messages.h"
#include "host/application_cache.h"
#include "host/memory/memory_document.h"
#include "os_guard/os_guard.h"
#include "platform/registry_store.h"
#include "platform/system_info.h"
#include "vb/msgbox.h"
#include "words_indian/cl_ind_words.h"
#include "words_international/intl_words.h"

namespace components {
namespace {

namespace fs = std::filesystem;

const std::string kGateFile = std::string(ORVEL_COMPONENT_FOLDER) + "/OS_GUARD.dll";

platform::CompatibilityProfile Named(std::string_view name) {
  for (const auto& named : platform::NamedProfiles()) {
    if (named.name == name) return named.profile;
  }
  ADD_FAILURE() << "no profile " << name;
  return {};
}

// Sets an environment variable, or removes it, for the life of the guard.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  ~ScopedVariable() { Set(old_); }

 private:
  void Set(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  const char* name_;
  std::optional<std::string> old_;
};

class HandedMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handed store knows the gate's class from its real component file, so that the
    // gate is loaded and made as a program would have it made.
    automation::RevokeClassFactory(automation::kOsGuardProgId);
    automation::RegisterClassInStore(*store_, os_guard::OsGuardClassInfo(), kGateFile);
  }
  void TearDown() override { EXPECT_FALSE(fs::exists(untouched_)) << untouched_; }

  // The machine's and the user's store of this process, as the environment names them: a
  // folder that no one makes.
  const fs::path untouched_ = fs::temp_directory_path() / "untouched";
  ScopedVariable single_{"ORVEL_REGISTRY", std::nullopt};
  ScopedVariable machine_part_{"ORVEL_MACHINE_REGISTRY", (untouched_ / "machine.reg").string()};
  ScopedVariable config_{"XDG_CONFIG_HOME", (untouched_ / "config").string()};
  ScopedVariable home_{"HOME", (untouched_ / "home").string()};

  std::shared_ptr<platform::RegistryStore> store_ = platform::NewMemoryRegistryStore();
  automation::Machine machine_ = automation::NewMachine(store_);
  std::shared_ptr<vb::ScriptedMessageBox> box_ = std::make_shared<vb::ScriptedMessageBox>();
  vb::ScopedMessageBox scoped_{box_};
};

// A run of either class creates its gate on its own machine: Windows 98 there is refused,
// Vista (whose product name the gate reads through the machine's registry calls) allowed,
// where the machine's own empty store would read as Windows 7 and be allowed.
TEST_F(HandedMachineTest, AConverterRunFollowsTheProfileOfItsMachine) {
  struct Converter {
    const char* name;
    std::function<void(const std::shared_ptr<host::ApplicationCache>&,
                       const std::shared_ptr<host::Document>&, const automation::Machine&)>
        run;
  };
  const Converter converters[] = {
      {"CL_IND_WORDS",
       [](const auto& cache, const auto& document, const auto& machine) {
         const auto converter = words_indian::NewIndWords(cache, machine);
         converter->putref_this_wkbook(document);
         converter->vek();
       }},
      {"INTL_WORDS",
       [](const auto& cache, const auto& document, const auto& machine) {
         const auto converter = words_international::NewIntlWords(cache, machine);
         converter->putref_this_wkbook(document);
         converter->veki();
       }},
  };
  for (const Converter& c : converters) {
    SCOPED_TRACE(c.name);
    const auto application = host::memory::NewMemoryApplication();
    const auto cache = host::NewApplicationCache(host::Keeping::kOnePerComponent,
                                                 [application] { return application; });
    host::memory::DocumentData data;
    data.text = "Pay !@# for 250";
    data.selection_start = 12;
    data.selection_end = 15;
    auto document = host::memory::NewMemoryDocument(data);
    application->Open(document);

    const auto box = std::make_shared<vb::ScriptedMessageBox>();
    vb::ScopedMessageBox scoped(box);

    platform::WriteProfile(*store_, Named("9x"));
    c.run(cache, document, machine_);
    EXPECT_EQ(document->Data(), data);
    EXPECT_EQ(box->prompts(),
              (std::vector<std::string>{" THE O/S PLATFORM & VERSION ARE...1----0",
                                        std::string(converter::kInvalidOsMessage)}));

    platform::WriteProfile(*store_, Named("vista"));
    c.run(cache, document, machine_);
    EXPECT_NE(document->Data().text.find("250"), std::string::npos);
    EXPECT_EQ(document->Data().text.find("!@#"), std::string::npos) << document->Data().text;
    application->Close(*document);
  }
}

// The gate itself, made in this process or loaded from its component file, reads the
// profile and the product name of the machine it is handed.
TEST_F(HandedMachineTest, AGateChecksTheSystemOfItsMachine) {
  const std::function<std::shared_ptr<automation::_OS_GUARD>()> gates[] = {
      [&] { return std::shared_ptr<automation::_OS_GUARD>(os_guard::NewOsGuard(machine_)); },
      [&] {
        return automation::QueryInterface<automation::_OS_GUARD>(
            automation::CreateObject(machine_, automation::kOsGuardProgId));
      },
  };
  for (std::size_t i = 0; i < std::size(gates); ++i) {
    SCOPED_TRACE(i == 0 ? "made in this process" : "loaded from its file");
    platform::WriteProfile(*store_, Named("9x"));
    const auto gate = gates[i]();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->OS_ALLOW(), 5);
    platform::WriteProfile(*store_, Named("vista"));
    EXPECT_EQ(gate->OS_ALLOW(), 0);
    platform::WriteProfile(*store_, Named("server2008"));
    EXPECT_EQ(gate->OS_ALLOW(), 3);
  }
}

}  // namespace
}  // namespace components
