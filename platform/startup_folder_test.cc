// The startup folder's rule: where the folder is, and which file in it counts as the
// template.
#include "platform/startup_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(StartupFolder, IsTheProgramFoldersStartupUnlessTheOfficeIsToldOfAnother) {
  struct Case {
    const char* named;
    const char* folder;
  };
  const Case cases[] = {
      {"", "/opt/office/program/Startup"},
      {"file:///srv/startup%20folder", "/srv/startup folder"},
      {"/srv/startup", "/srv/startup"},
      {"file://machine/srv/startup", ""},
      {"file:///srv/100%", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    EXPECT_EQ(StartupFolder(c.named, "/opt/office/program"), fs::path(c.folder));
  }
}

class StartupTemplate : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "orvel-startup-XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    folder_ = name;
  }
  void TearDown() override { fs::remove_all(folder_); }
  void File(const fs::path& path) { std::ofstream(path) << "template"; }

  fs::path folder_;
};

TEST_F(StartupTemplate, IsFoundInAnyLetterCaseAsARegularFile) {
  for (const char* name : {"KEO_WRDI_NEW.DOT", "KEO_WRDI_NEW.dot", "keo_wrdi_new.Dot"}) {
    SCOPED_TRACE(name);
    const fs::path startup = folder_ / (std::string("startup-") + name);
    fs::create_directory(startup);
    File(startup / name);
    EXPECT_EQ(StartupTemplateIn(startup), startup / name);
  }
}

TEST_F(StartupTemplate, NothingElseCounts) {
  EXPECT_EQ(StartupTemplateIn(folder_ / "missing"), fs::path());
  EXPECT_EQ(StartupTemplateIn(folder_), fs::path());
  File(folder_ / "KEO_WRDI_NEW.dotx");
  File(folder_ / "KEO_WRDI_NEW.dot.bak");
  File(folder_ / "xKEO_WRDI_NEW.dot");
  fs::create_directory(folder_ / "KEO_WRDI_NEW.DOT");
  fs::create_symlink(folder_ / "gone.dot", folder_ / "keo_wrdi_new.dot");
  EXPECT_EQ(StartupTemplateIn(folder_), fs::path());
}

TEST_F(StartupTemplate, ALinkToTheTemplateCounts) {
  File(folder_ / "elsewhere.dot");
  fs::create_symlink(folder_ / "elsewhere.dot", folder_ / "KEO_WRDI_NEW.DOT");
  EXPECT_EQ(StartupTemplateIn(folder_), folder_ / "KEO_WRDI_NEW.DOT");
}

}  // namespace
}  // namespace platform
