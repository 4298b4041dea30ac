// The registrar over the real product: its click starts the real regsvr32 beside it on the
// three real component files, which register themselves in the registry store; a second
// click with "UN REGISTER" removes them again.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "automation/registration.h"
#include "platform/default_registry.h"
#include "platform/process.h"
#include "platform/program.h"
#include "platform/registry_api.h"
#include "platform/registry_format.h"
#include "platform/registry_store.h"
#include "registrar/registrar_logic.h"
#include "vb/msgbox.h"

namespace registrar {
namespace {

namespace fs = std::filesystem;

// The folder of the built programs and component files.
const fs::path kProgramFolder = fs::path(ORVEL_IND_WORDS_DLL).parent_path();
const char* const kProgIds[] = {"PRJ_IND_WORDS.CL_IND_WORDS", "Proj_INTL_WORDS.INTL_WORDS",
                                "Proj_REGFUNS_1.OS_GUARD"};

class RegistrarComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orvel_registrar_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // The started regsvr32 processes inherit the store and write no window.
    ::setenv("ORVEL_REGISTRY", (root_ / "registry.reg").c_str(), 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
  }
  void TearDown() override {
    ::unsetenv("ORVEL_REGISTRY");
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  void Click(bool unregister) {
    const auto starter = platform::NewProcessStarter(kProgramFolder.string());
    platform::NoWindowPump pump;
    const auto box = std::make_shared<vb::ScriptedMessageBox>();
    const vb::ScopedMessageBox installed(box);
    bool closed = false;
    RegistrarLogic logic({*starter, pump, [] { return kProgramFolder.string(); }},
                         [&] { closed = true; });
    if (unregister) logic.OPT_UNREG_Click();
    logic.Command1_Click();
    EXPECT_EQ(box->prompts().size(), 1u) << "a step failed";
    EXPECT_TRUE(closed);
  }

  // Waits, a bounded time, until each class is registered (or each is gone); the registrar
  // does not wait for the tools it starts.
  bool AllRegistered(bool registered) {
    auto registry = platform::NewStoreRegistryApi(platform::DefaultRegistryStore());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      bool all = true;
      for (const char* prog_id : kProgIds) {
        all = all && automation::FindRegisteredClass(*registry, prog_id).has_value() == registered;
      }
      if (all) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // The store's text once it equals `expected`, or after a bounded wait, whatever it is
  // then: the registrar does not wait for the tools it starts.
  std::string StoreOnceSettled(const std::string& expected) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string text = platform::FormatRegistryText(platform::DefaultRegistryStore()->Read());
    while (text != expected && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      text = platform::FormatRegistryText(platform::DefaultRegistryStore()->Read());
    }
    return text;
  }

  fs::path root_;
};

TEST_F(RegistrarComponentsTest, RegisterThenUnregisterTheThreeComponents) {
  // Stage 0: a store that already holds something else.
  automation::RegisterClassInStore(*platform::DefaultRegistryStore(),
                                   {.prog_id = "Other.Other",
                                    .class_id = "{0}",
                                    .default_interface = "_Other",
                                    .type_library = "Other",
                                    .interface_id = "{1}",
                                    .type_library_id = "{2}"},
                                   "/opt/other/OTHER.dll");
  const std::string before = platform::FormatRegistryText(platform::DefaultRegistryStore()->Read());

  // Stage 1: REGISTER: the three classes end in the store, each with its file.
  Click(false);
  ASSERT_TRUE(AllRegistered(true));
  auto registry = platform::NewStoreRegistryApi(platform::DefaultRegistryStore());
  const auto found = automation::FindRegisteredClass(*registry, kProgIds[0]);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->library_path, fs::canonical(ORVEL_IND_WORDS_DLL).string());

  // Stage 2: UN REGISTER removes all three and leaves the rest as it was, once the three
  // tools it started have ended.
  Click(true);
  EXPECT_TRUE(AllRegistered(false));
  EXPECT_EQ(StoreOnceSettled(before), before);
}

}  // namespace
}  // namespace registrar
