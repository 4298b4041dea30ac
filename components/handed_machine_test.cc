// The converters and the gate work on the machine they are handed and on no other: with the
// environment pointed at a machine's and a user's store that must stay absent, a run and a
// gate check follow the compatibility profile of the handed store alone, and converters of
// one component made on two machines write each into the application its machine hands. The
// program does not even link the code that chooses the machine's own store.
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
#include "converter/hosted_application.h"
#include "converter/messages.h"
#include "host/application_cache.h"
#include "host/memory/memory_document.h"
#include "os_guard/os_guard.h"
#include "platform/registry_store.h"
#include "platform/scoped_variable_testing.h"
#include "platform/system_info.h"
#include "vb/error_testing.h"
#include "vb/msgbox.h"
#include "words_indian/cl_ind_words.h"
#include "words_international/intl_words.h"

namespace components {
namespace {

namespace fs = std::filesystem;
using platform::testing::ScopedVariable;

const std::string kGateFile = std::string(ORVEL_COMPONENT_FOLDER) + "/OS_GUARD.dll";

platform::CompatibilityProfile Named(std::string_view name) {
  for (const auto& named : platform::NamedProfiles()) {
    if (named.name == name) return named.profile;
  }
  ADD_FAILURE() << "no profile " << name;
  return {};
}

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

// The voucher of the run tests, its amount selected, opened in an application of its own.
struct OwnApplication {
  std::shared_ptr<host::memory::MemoryApplication> application =
      host::memory::NewMemoryApplication();
  std::shared_ptr<host::memory::MemoryDocument> document;
};

OwnApplication OpenVoucher() {
  OwnApplication own;
  host::memory::DocumentData data;
  data.text = "Pay !@# for 250";
  data.selection_start = 12;
  data.selection_end = 15;
  own.document = host::memory::NewMemoryDocument(data);
  own.application->Open(own.document);
  return own;
}

// Two converters of one component, in one process, made on two machines that hand two
// applications, each with a document of its own: each run writes the words into its own
// machine's document, whether the class comes from its component file or was registered in
// the process, and whether the first converter's run comes before the second is made or
// after. A component that kept the first application it met for all its objects, or that
// reached an application of the process, would write the second run elsewhere or nowhere.
TEST_F(HandedMachineTest, ConvertersOfOneComponentWriteIntoTheApplicationOfTheirMachine) {
  platform::WriteProfile(*store_, Named("vista"));
  struct Class {
    const char* name;
    const automation::ClassInfo& info;
    std::string file;
    std::function<void()> register_in_process;
    std::function<void(automation::Object&, const std::shared_ptr<host::Document>&)> run;
  };
  const Class classes[] = {
      {"CL_IND_WORDS", words_indian::IndWordsClass(),
       std::string(ORVEL_COMPONENT_FOLDER) + "/IND_WORDS.dll",
       [] { words_indian::RegisterClass(); },
       [](automation::Object& object, const std::shared_ptr<host::Document>& document) {
         auto& converter = dynamic_cast<words_indian::_CL_IND_WORDS&>(object);
         converter.putref_this_wkbook(document);
         converter.vek();
       }},
      {"INTL_WORDS", words_international::IntlWordsClass(),
       std::string(ORVEL_COMPONENT_FOLDER) + "/INTL_WORDS.dll",
       [] { words_international::RegisterClass(); },
       [](automation::Object& object, const std::shared_ptr<host::Document>& document) {
         auto& converter = dynamic_cast<words_international::_INTL_WORDS&>(object);
         converter.putref_this_wkbook(document);
         converter.veki();
       }},
  };
  for (const Class& c : classes) {
    SCOPED_TRACE(c.name);
    struct Creation {
      const char* name;
      std::function<std::shared_ptr<automation::Object>(const automation::Machine&)> create;
    };
    const Creation creations[] = {
        {"from its component file",
         [&](const automation::Machine& machine) {
           return automation::CreateObjectFromLibrary(machine, c.file, c.info.class_id);
         }},
        {"registered in the process",
         [&](const automation::Machine& machine) {
           return automation::CreateObject(machine, c.info.prog_id);
         }},
    };
    c.register_in_process();
    for (const Creation& creation : creations) {
      SCOPED_TRACE(creation.name);
      for (const bool first_runs_before : {true, false}) {
        SCOPED_TRACE(first_runs_before ? "first run before the second is made" : "both made first");
        const OwnApplication first = OpenVoucher();
        const OwnApplication second = OpenVoucher();
        const host::memory::DocumentData untouched = first.document->Data();

        const auto on_first =
            creation.create(converter::WithApplication(machine_, first.application));
        ASSERT_NE(on_first, nullptr);
        if (first_runs_before) c.run(*on_first, first.document);
        const auto on_second =
            creation.create(converter::WithApplication(machine_, second.application));
        ASSERT_NE(on_second, nullptr);
        if (!first_runs_before) c.run(*on_first, first.document);
        EXPECT_EQ(second.document->Data(), untouched);
        c.run(*on_second, second.document);

        const std::string written = first.document->Data().text;
        EXPECT_EQ(written.find("!@#"), std::string::npos) << written;
        EXPECT_NE(written.find("250"), std::string::npos) << written;
        // Written once each: the second run's words went into the second document alone.
        EXPECT_EQ(second.document->Data().text, written);
      }
    }
    automation::RevokeClassFactory(c.info.prog_id);
  }
}

// A converter made on a machine that hands no application finds none: its run raises 91
// (its error report has nowhere to go), and no application of the process is reached.
TEST_F(HandedMachineTest, AConverterOnAMachineWithoutAnApplicationFindsNone) {
  platform::WriteProfile(*store_, Named("vista"));
  const OwnApplication own = OpenVoucher();
  const host::memory::DocumentData untouched = own.document->Data();
  const auto indian = words_indian::NewIndWords(*words_indian::NewIndWordsApplications(), machine_);
  indian->putref_this_wkbook(own.document);
  EXPECT_TRUE(vb::testing::RaisesError([&] { indian->vek(); }, 91,
                                       "Object variable or With block variable not set"));
  const auto international =
      words_international::NewIntlWords(*words_international::NewIntlWordsApplications(), machine_);
  international->putref_this_wkbook(own.document);
  EXPECT_TRUE(vb::testing::RaisesError([&] { international->veki(); }, 91,
                                       "Object variable or With block variable not set"));
  EXPECT_EQ(own.document->Data(), untouched);
}

}  // namespace
}  // namespace components
