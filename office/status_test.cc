// `orvel office status` against a real Writer on an X server of the test's own: with the
// extension installed as `orvel office install` adds it, status exits 0 exactly when the
// office, started on the same folders, shows Orvel's menu in a Writer window; with or without
// the template in the startup folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/XLayoutManager.hpp>
#include <com/sun/star/ui/XUIElementSettings.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/office/office_file.h"
#include "office/testing/office_process.h"
#include "office/testing/run_program.h"
#include "office/testing/virtual_display.h"
#include "office/uno_text.h"

namespace office {
namespace {

namespace uno = css::uno;
namespace fs = std::filesystem;
using testing::OfficeOptions;
using testing::OfficeProcess;

// Runs `orvel ARGS...` with the variables given over the test's environment; its exit status.
int RunOrvel(const std::vector<std::string>& arguments,
             const std::map<std::string, std::string>& variables) {
  return testing::RunProgram(ORVEL_ORVEL, arguments, variables).status;
}

// Whether the Writer window of the document shows Orvel's menu in its menu bar.
bool ShowsOrvelsMenu(const uno::Reference<css::lang::XComponent>& document) {
  uno::Reference<css::frame::XLayoutManager> layout;
  uno::Reference<css::beans::XPropertySet>(OfficeProcess::FrameOf(document), uno::UNO_QUERY_THROW)
      ->getPropertyValue("LayoutManager") >>= layout;
  if (!layout.is()) throw std::runtime_error("the window has no layout manager");
  const uno::Reference<css::ui::XUIElementSettings> menubar(
      layout->getElement("private:resource/menubar/menubar"), uno::UNO_QUERY_THROW);
  const uno::Reference<css::container::XIndexAccess> menus = menubar->getSettings(false);
  for (sal_Int32 i = 0; i < menus->getCount(); ++i) {
    uno::Sequence<css::beans::PropertyValue> menu;
    menus->getByIndex(i) >>= menu;
    for (const auto& property : menu) {
      OUString label;
      if (property.Name == "Label" && (property.Value >>= label) && label == "Orve~l") return true;
    }
  }
  return false;
}

class StatusAgainstWriter : public ::testing::TestWithParam<bool> {};

TEST_P(StatusAgainstWriter, ExitsZeroExactlyWhenWriterShowsTheMenu) {
  const bool with_template = GetParam();
  const fs::path folder = fs::temp_directory_path() / ("orvel-status-" + std::to_string(getpid()));
  const fs::path startup = folder / "Startup";
  fs::create_directories(startup);
  if (with_template) fs::copy_file(ORVEL_TEMPLATE, startup / "KEO_WRDI_NEW.DOT");
  const std::map<std::string, std::string> places = {
      {"UNO_SHARED_PACKAGES_CACHE", host::office::FileUrl(folder / "shared")},
      {"UserInstallation", host::office::FileUrl(folder / "profile")},
      {"OrvelStartupFolder", host::office::FileUrl(startup)},
      {"ORVEL_SOFFICE", (testing::OfficeProgramFolder() / "soffice").string()},
  };
  ASSERT_EQ(RunOrvel({"office", "install", "--shared"}, places), 0);
  const int status = RunOrvel({"office", "status"}, places);
  EXPECT_EQ(status, with_template ? 0 : 1);

  testing::VirtualDisplay display;
  OfficeOptions options = testing::DesktopOptions({}, startup, display.name());
  options.folder = folder;
  {
    OfficeProcess office(options);
    const auto document = office.Open(ORVEL_VOUCHER_DOCX);
    EXPECT_EQ(ShowsOrvelsMenu(document), status == 0);
    uno::Reference<css::util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
  }
  EXPECT_EQ(RunOrvel({"office", "remove", "--shared"}, places), 0);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTheTemplate, StatusAgainstWriter, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "Present" : "Absent";
                         });

}  // namespace
}  // namespace office
