// The startup folder's rule in a real office on an X server (an Xvfb of the test's own): with the
// template in the startup folder when the office starts, Orvel's menu, toolbar, commands and
// shortcuts are there and the template is among the office's templates; without it, none of
// them is.
#include "office/startup_rule.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <com/sun/star/awt/KeyEvent.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XLayoutManager.hpp>
#include <com/sun/star/ui/XAcceleratorConfiguration.hpp>
#include <com/sun/star/ui/XUIConfigurationManager.hpp>
#include <com/sun/star/ui/XUIElementSettings.hpp>
#include <com/sun/star/ui/theModuleUIConfigurationManagerSupplier.hpp>
#include <com/sun/star/util/URLTransformer.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/thePathSettings.hpp>
#include <filesystem>
#include <fstream>
#include <osl/file.hxx>
#include <sstream>
#include <string>
#include <vector>

#include "office/testing/office_process.h"
#include "office/testing/templates.h"
#include "office/testing/virtual_display.h"
#include "office/uno_text.h"

namespace office {
namespace {

namespace uno = css::uno;
namespace fs = std::filesystem;
using testing::ListedTemplate;
using testing::OfficeOptions;
using testing::OfficeProcess;
using testing::TemplateFolders;
using testing::TemplateList;
using testing::TemplatesDialog;

std::vector<std::string> EntriesOf(const std::vector<ListedTemplate>& listed) {
  std::vector<std::string> entries;
  for (const ListedTemplate& item : listed) entries.push_back(item.entry);
  return entries;
}

// The templates listed that open the file, whatever links lead there.
std::vector<std::string> EntriesOpening(const std::vector<ListedTemplate>& listed,
                                        const fs::path& file) {
  std::vector<std::string> entries;
  std::error_code error;
  for (const ListedTemplate& item : listed) {
    if (fs::equivalent(item.file, file, error)) entries.push_back(item.entry);
  }
  return entries;
}

std::string UrlOf(const fs::path& path) {
  OUString url;
  osl::FileBase::getFileURLFromSystemPath(ToOffice(path.string()), url);
  return FromOffice(url);
}

bool Holds(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// The templates listed that are Orvel's: under the category Orvel, or a file of the
// template's name wherever it is.
std::vector<std::string> OrvelsEntries(const std::vector<ListedTemplate>& listed) {
  std::vector<std::string> entries;
  for (const ListedTemplate& item : listed) {
    if (item.entry.rfind("Orvel/", 0) == 0 ||
        Upper(item.file.filename().string()) == "KEO_WRDI_NEW.DOT") {
      entries.push_back(item.entry);
    }
  }
  return entries;
}

// Orvel's templates as the Templates dialog over the document's window shows them, each as
// "category/title": those of the template's name among all categories' templates, then
// those of the category Orvel when the dialog offers it.
std::vector<std::string> OrvelsInDialog(OfficeProcess& office,
                                        const uno::Reference<css::lang::XComponent>& document) {
  TemplatesDialog dialog(office.context(), OfficeProcess::FrameOf(document));
  std::vector<std::string> entries;
  for (const std::string& title : dialog.Templates()) {
    if (Upper(title).rfind("KEO_WRDI_NEW", 0) == 0) entries.push_back("All Categories/" + title);
  }
  if (Holds(dialog.Categories(), "Orvel")) {
    dialog.ChooseCategory("Orvel");
    for (const std::string& title : dialog.Templates()) entries.push_back("Orvel/" + title);
  }
  return entries;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The template as the Templates dialog shows it while it is loaded (OrvelsInDialog).
const std::vector<std::string> kShownInDialog = {"All Categories/KEO_WRDI_NEW.dot",
                                                 "Orvel/KEO_WRDI_NEW.dot"};

class StartupFolderRule : public ::testing::TestWithParam<bool> {};

TEST_P(StartupFolderRule, OrvelIsThereExactlyWhileTheTemplateIs) {
  const bool with_template = GetParam();
  const fs::path folder = fs::temp_directory_path() / ("orvel-rule-" + std::to_string(getpid()));
  const fs::path startup = folder / "Startup";
  fs::create_directories(startup);
  if (with_template) fs::copy_file(ORVEL_TEMPLATE, startup / "KEO_WRDI_NEW.DOT");

  OfficeOptions options;
  options.extension = ORVEL_OXT;
  options.startup_folder = startup;
  // A desktop office on an X server of the test's own, so that its windows have their menu
  // bars and toolbars.
  testing::VirtualDisplay display;
  options.headless = false;
  options.display = display.name();
  {
    OfficeProcess office(options);
    const auto document = office.Open(ORVEL_VOUCHER_DOCX);
    const uno::Reference<css::frame::XDispatchProvider> provider(OfficeProcess::FrameOf(document),
                                                                 uno::UNO_QUERY_THROW);
    const auto urls = css::util::URLTransformer::create(office.context());
    for (const CommandInfo& command : Commands()) {
      SCOPED_TRACE(std::string(command.url));
      css::util::URL url;
      url.Complete = ToOffice(command.url);
      urls->parseStrict(url);
      EXPECT_EQ(provider->queryDispatch(url, "_self", 0).is(), with_template);
    }

    const auto shortcuts = css::ui::theModuleUIConfigurationManagerSupplier::get(office.context())
                               ->getUIConfigurationManager("com.sun.star.text.TextDocument")
                               ->getShortCutManager();
    // Getting the keys of a command fails in this office when a command has keys in only one
    // of its key tables; the command of a key is asked instead.
    for (const Shortcut& shortcut : kShortcuts) {
      const std::string command(InfoOf(shortcut.command).url);
      SCOPED_TRACE(command);
      std::string bound;
      try {
        bound = FromOffice(shortcuts->getCommandByKeyEvent(KeyOf(shortcut)));
      } catch (const css::container::NoSuchElementException&) {
        bound = "(no command)";
      }
      // Without the template the key is free: Orvel takes no key from the office.
      EXPECT_EQ(bound, with_template ? command : "(no command)");
    }

    // The window's menu bar and toolbars, as the office shows them.
    uno::Reference<css::frame::XLayoutManager> layout;
    uno::Reference<css::beans::XPropertySet>(OfficeProcess::FrameOf(document), uno::UNO_QUERY_THROW)
        ->getPropertyValue("LayoutManager") >>= layout;
    ASSERT_TRUE(layout.is());
    const uno::Reference<css::ui::XUIElementSettings> menubar(
        layout->getElement("private:resource/menubar/menubar"), uno::UNO_QUERY_THROW);
    const uno::Reference<css::container::XIndexAccess> menus = menubar->getSettings(false);
    std::vector<std::string> labels;
    for (sal_Int32 i = 0; i < menus->getCount(); ++i) {
      uno::Sequence<css::beans::PropertyValue> menu;
      menus->getByIndex(i) >>= menu;
      for (const auto& property : menu) {
        OUString label;
        if (property.Name == "Label" && (property.Value >>= label)) {
          labels.push_back(FromOffice(label));
        }
      }
    }
    const bool has_menu = std::find(labels.begin(), labels.end(), "Orve~l") != labels.end();
    EXPECT_EQ(has_menu, with_template) << ::testing::PrintToString(labels);
    EXPECT_EQ(layout->getElement("private:resource/toolbar/orvel").is(), with_template);

    // The template among the office's templates under its own category, and nowhere else,
    // exactly while it is loaded. Its title is the name of the file it is listed as, and the
    // Templates dialog shows only files whose extension it knows in lower case: listed as
    // "KEO_WRDI_NEW.DOT", the template would be in the list and not in the dialog.
    const std::vector<ListedTemplate> listed = TemplateList(office.context());
    const std::vector<std::string> expected =
        with_template ? std::vector<std::string>{"Orvel/KEO_WRDI_NEW.dot"}
                      : std::vector<std::string>{};
    EXPECT_EQ(EntriesOpening(listed, startup / "KEO_WRDI_NEW.DOT"), expected)
        << ::testing::PrintToString(EntriesOf(listed));
    EXPECT_EQ(OrvelsEntries(listed), expected) << ::testing::PrintToString(EntriesOf(listed));
    EXPECT_FALSE(Holds(TemplateFolders(office.context(), "Template_user"), UrlOf(startup)));

    // The Templates dialog as the user opens it from Writer (File, New, Templates): the
    // template among all templates, and alone in its category.
    EXPECT_EQ(OrvelsInDialog(office, document),
              with_template ? kShownInDialog : std::vector<std::string>{});
    uno::Reference<css::util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

// One profile over several starts of the office, as a user meets the template's category:
// there while the template is in the startup folder, gone once it is taken out, there again
// when it is put back, and gone with the extension. The user's own template folders never
// hold the startup folder, not even where an earlier Orvel left it there, and the profile
// keeps nothing of the category once the extension is gone.
TEST(TemplateCategory, GoesWithTheTemplateAndWithTheExtension) {
  const fs::path folder =
      fs::temp_directory_path() / ("orvel-category-" + std::to_string(getpid()));
  const fs::path startup = folder / "Startup";
  const fs::path template_file = startup / "KEO_WRDI_NEW.DOT";
  OfficeOptions options;
  options.folder = folder / "office";
  options.startup_folder = startup;
  options.extension = ORVEL_OXT;
  // Desktop offices, for the Templates dialog.
  testing::VirtualDisplay display;
  options.headless = false;
  options.display = display.name();
  fs::create_directories(startup);
  fs::create_directories(options.folder);
  const fs::path profile = options.folder / "profile";
  const std::string orvels_folder = UrlOf(profile / "user" / "orvel" / "templates");
  // As the dialog can show it (see StartupFolderRule).
  const std::vector<std::string> shown = {"Orvel/KEO_WRDI_NEW.dot"};
  const std::vector<std::string> none;

  fs::copy_file(ORVEL_TEMPLATE, template_file);
  {
    SCOPED_TRACE("the extension installed, the template in the startup folder");
    OfficeProcess office(options);
    const std::vector<ListedTemplate> listed = TemplateList(office.context());
    EXPECT_EQ(EntriesOpening(listed, template_file), shown)
        << ::testing::PrintToString(EntriesOf(listed));
    EXPECT_EQ(OrvelsEntries(listed), shown);
    EXPECT_EQ(OrvelsInDialog(office, office.Open(ORVEL_VOUCHER_DOCX)), kShownInDialog);
    const std::vector<std::string> folders = TemplateFolders(office.context(), "Template");
    EXPECT_TRUE(Holds(folders, orvels_folder)) << ::testing::PrintToString(folders);
    EXPECT_FALSE(Holds(TemplateFolders(office.context(), "Template_user"), orvels_folder));
    office.Quit();
  }
  options.extension.clear();

  fs::remove(template_file);
  {
    SCOPED_TRACE("the template taken out of the startup folder");
    OfficeProcess office(options);
    const std::vector<ListedTemplate> listed = TemplateList(office.context());
    EXPECT_EQ(OrvelsEntries(listed), none) << ::testing::PrintToString(EntriesOf(listed));
    EXPECT_EQ(OrvelsInDialog(office, office.Open(ORVEL_VOUCHER_DOCX)), none);
    // The user's template folders as an earlier Orvel left them: the startup folder among
    // them.
    const uno::Reference<css::beans::XPropertySet> paths(
        css::util::thePathSettings::get(office.context()), uno::UNO_QUERY_THROW);
    uno::Sequence<OUString> user;
    paths->getPropertyValue("Template_user") >>= user;
    std::vector<OUString> planted(user.begin(), user.end());
    planted.push_back(ToOffice(UrlOf(startup)));
    paths->setPropertyValue(
        "Template_user",
        uno::Any(uno::Sequence<OUString>(planted.data(), static_cast<sal_Int32>(planted.size()))));
    office.Quit();
  }
  EXPECT_FALSE(fs::exists(profile / "user" / "orvel"));

  fs::copy_file(ORVEL_TEMPLATE, template_file);
  {
    SCOPED_TRACE("the template put back");
    OfficeProcess office(options);
    const std::vector<ListedTemplate> listed = TemplateList(office.context());
    EXPECT_EQ(EntriesOpening(listed, template_file), shown)
        << ::testing::PrintToString(EntriesOf(listed));
    EXPECT_EQ(OrvelsInDialog(office, office.Open(ORVEL_VOUCHER_DOCX)), kShownInDialog);
    const std::vector<std::string> user = TemplateFolders(office.context(), "Template_user");
    EXPECT_FALSE(Holds(user, UrlOf(startup))) << ::testing::PrintToString(user);
    office.Quit();
  }

  testing::RemoveExtension(options.folder, "org.orvel.office");
  {
    SCOPED_TRACE("the extension removed, the template still in the startup folder");
    OfficeProcess office(options);
    const std::vector<ListedTemplate> listed = TemplateList(office.context());
    EXPECT_EQ(OrvelsEntries(listed), none) << ::testing::PrintToString(EntriesOf(listed));
    EXPECT_EQ(EntriesOpening(listed, template_file), none);
    EXPECT_EQ(OrvelsInDialog(office, office.Open(ORVEL_VOUCHER_DOCX)), none);
    const std::vector<std::string> folders = TemplateFolders(office.context(), "Template");
    EXPECT_FALSE(Holds(folders, orvels_folder)) << ::testing::PrintToString(folders);
    EXPECT_FALSE(Holds(folders, UrlOf(startup))) << ::testing::PrintToString(folders);
    office.Quit();
  }
  const std::string stored = ReadAll(profile / "user" / "registrymodifications.xcu");
  EXPECT_FALSE(stored.empty());
  EXPECT_EQ(stored.find(UrlOf(startup)), std::string::npos);
  EXPECT_EQ(stored.find("orvel/templates"), std::string::npos);

  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTheTemplate, StartupFolderRule, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "Present" : "Absent";
                         });

}  // namespace
}  // namespace office
