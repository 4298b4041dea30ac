// The registrar's run starting real processes: whatever blanks, quotation marks or shell
// characters the program's folder holds, the program started is the registration tool beside
// the registrar, and each gets the component's path as one argument. A copy of the argv
// probe stands in for the registration tool.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/argv_probe_testing.h"
#include "platform/process.h"
#include "platform/program.h"
#include "registrar/registrar_logic.h"
#include "vb/msgbox.h"

namespace registrar {
namespace {

namespace fs = std::filesystem;
using platform::testing::InstallProbe;
using platform::testing::ProbeRecord;
using platform::testing::ProbeRecords;
using ::testing::ElementsAre;

class RegistrarRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orvel_registrar_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directory(root_ / "out");
    ::setenv("ORVEL_ARGV_PROBE_DIR", (root_ / "out").c_str(), 1);
    tool_ = InstallProbe(root_ / "bin", "regsvr32");
  }

  void TearDown() override {
    ::unsetenv("ORVEL_ARGV_PROBE_DIR");
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // Runs the registrar's click with the given option over the real process starter, and
  // returns what the three started tools saw, ordered by their last argument.
  std::vector<ProbeRecord> Run(bool unregister, const std::string& folder) {
    const auto starter = platform::NewProcessStarter((root_ / "bin").string());
    platform::NoWindowPump pump;
    const auto box = std::make_shared<vb::ScriptedMessageBox>();
    const vb::ScopedMessageBox installed(box);
    bool closed = false;
    RegistrarLogic logic({*starter, pump, [&] { return folder; }}, [&] { closed = true; });
    if (unregister) logic.OPT_UNREG_Click();

    logic.Command1_Click();

    EXPECT_EQ(box->prompts().size(), 1u) << "a step failed";
    EXPECT_TRUE(closed);
    std::vector<ProbeRecord> records = ProbeRecords(root_ / "out", 3);
    std::sort(records.begin(), records.end(), [](const ProbeRecord& a, const ProbeRecord& b) {
      return a.argv.back() < b.argv.back();
    });
    return records;
  }

  fs::path root_;
  fs::path tool_;
};

TEST_F(RegistrarRunTest, AFolderOfShellCharactersAndQuotesChangesNothingStarted) {
  const std::string folder =
      (root_ / "Orvel dlls; $(touch p) `touch q` | cat > r & \"s\" ").string();
  const struct {
    const char* option;
    bool unregister;
    std::vector<std::string> lead;
  } kOptions[] = {{"REGISTER", false, {"regsvr32"}}, {"UN REGISTER", true, {"regsvr32", "/U"}}};
  for (const auto& option : kOptions) {
    SCOPED_TRACE(option.option);
    for (const auto& entry : fs::directory_iterator(root_ / "out")) fs::remove(entry.path());

    const std::vector<ProbeRecord> records = Run(option.unregister, folder);

    ASSERT_EQ(records.size(), 3u);
    const char* const kSorted[] = {"IND_WORDS.dll", "INTL_WORDS.dll", "OS_GUARD.dll"};
    for (std::size_t i = 0; i < records.size(); ++i) {
      SCOPED_TRACE(kSorted[i]);
      EXPECT_EQ(records[i].file, tool_.string());
      std::vector<std::string> expected = option.lead;
      expected.push_back(folder + "\\" + kSorted[i]);
      EXPECT_EQ(records[i].argv, expected);
    }
    for (const char* made : {"p", "q", "r"}) {
      EXPECT_FALSE(fs::exists(made)) << made;
      EXPECT_FALSE(fs::exists(root_ / made)) << made;
    }
  }
}

}  // namespace
}  // namespace registrar
