// The startup folder's rule in a real office on an X server (an Xvfb of the test's own): with the
// template in the startup folder when the office starts, Orvel's menu, toolbar, commands and
// shortcuts are there and the template is among the office's templates; without it, none of
// them is.
#include "office/startup_rule.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <com/sun/star/awt/KeyEvent.hpp>
#include <com/sun/star/beans/Property.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/DocumentTemplates.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XLayoutManager.hpp>
#include <com/sun/star/sdbc/XResultSet.hpp>
#include <com/sun/star/sdbc/XRow.hpp>
#include <com/sun/star/ucb/Command.hpp>
#include <com/sun/star/ucb/OpenCommandArgument2.hpp>
#include <com/sun/star/ucb/OpenMode.hpp>
#include <com/sun/star/ucb/UniversalContentBroker.hpp>
#include <com/sun/star/ucb/XCommandProcessor.hpp>
#include <com/sun/star/ucb/XContentAccess.hpp>
#include <com/sun/star/ucb/XDynamicResultSet.hpp>
#include <com/sun/star/ui/XAcceleratorConfiguration.hpp>
#include <com/sun/star/ui/XUIConfigurationManager.hpp>
#include <com/sun/star/ui/XUIElementSettings.hpp>
#include <com/sun/star/ui/theModuleUIConfigurationManagerSupplier.hpp>
#include <com/sun/star/util/URLTransformer.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "office/testing/office_process.h"
#include "office/testing/virtual_display.h"
#include "office/uno_text.h"

namespace office {
namespace {

namespace uno = css::uno;
namespace fs = std::filesystem;
using testing::OfficeOptions;
using testing::OfficeProcess;

// The children of a content of the office's template tree, each with its title and its own
// content, through the content's "open" command.
std::vector<std::pair<std::string, uno::Reference<css::ucb::XContent>>> Children(
    const uno::Reference<css::ucb::XUniversalContentBroker>& broker,
    const uno::Reference<css::ucb::XContent>& content) {
  css::ucb::OpenCommandArgument2 open;
  open.Mode = css::ucb::OpenMode::ALL;
  css::beans::Property title;
  title.Name = "Title";
  open.Properties = uno::Sequence<css::beans::Property>(&title, 1);
  css::ucb::Command command;
  command.Name = "open";
  command.Handle = -1;
  command.Argument <<= open;
  uno::Reference<css::ucb::XDynamicResultSet> result;
  uno::Reference<css::ucb::XCommandProcessor>(content, uno::UNO_QUERY_THROW)
      ->execute(command, 0, {}) >>= result;
  std::vector<std::pair<std::string, uno::Reference<css::ucb::XContent>>> children;
  if (!result.is()) return children;
  const uno::Reference<css::sdbc::XResultSet> rows = result->getStaticResultSet();
  const uno::Reference<css::sdbc::XRow> row(rows, uno::UNO_QUERY_THROW);
  const uno::Reference<css::ucb::XContentAccess> access(rows, uno::UNO_QUERY_THROW);
  while (rows->next()) {
    // The child's content comes from the broker by its identifier: asking the result set
    // for it deadlocks the office.
    children.emplace_back(FromOffice(row->getString(1)),
                          broker->queryContent(broker->createContentIdentifier(
                              access->queryContentIdentifierString())));
  }
  return children;
}

// The titles of every template in the office's template list (File, New, Templates), each
// as "group/title".
std::vector<std::string> TemplateList(const uno::Reference<uno::XComponentContext>& context) {
  const auto templates = css::frame::DocumentTemplates::create(context);

  const auto broker = css::ucb::UniversalContentBroker::create(context);
  std::vector<std::string> titles;
  for (const auto& [group, content] : Children(broker, templates->getContent())) {
    for (const auto& [title, item] : Children(broker, content)) {
      titles.push_back(group + "/" + title);
    }
  }
  return titles;
}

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

    const std::vector<std::string> templates = TemplateList(office.context());
    bool listed = false;
    for (const std::string& title : templates) {
      listed = listed || title.find("KEO_WRDI_NEW") != std::string::npos;
    }
    EXPECT_EQ(listed, with_template) << ::testing::PrintToString(templates);
    uno::Reference<css::util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTheTemplate, StartupFolderRule, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "Present" : "Absent";
                         });

}  // namespace
}  // namespace office
