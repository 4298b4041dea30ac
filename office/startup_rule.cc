// The startup folder's template decides whether Orvel's commands are there.
#include "office/startup_rule.h"

#include <algorithm>
#include <com/sun/star/awt/Key.hpp>
#include <com/sun/star/awt/KeyEvent.hpp>
#include <com/sun/star/awt/KeyModifier.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexContainer.hpp>
#include <com/sun/star/frame/DocumentTemplates.hpp>
#include <com/sun/star/frame/XLayoutManager.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/theUICommandDescription.hpp>
#include <com/sun/star/lang/XSingleComponentFactory.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/ui/ItemStyle.hpp>
#include <com/sun/star/ui/ItemType.hpp>
#include <com/sun/star/ui/XAcceleratorConfiguration.hpp>
#include <com/sun/star/ui/XModuleUIConfigurationManagerSupplier.hpp>
#include <com/sun/star/ui/XUIConfigurationManager.hpp>
#include <com/sun/star/ui/XUIElement.hpp>
#include <com/sun/star/ui/XUIElementSettings.hpp>
#include <com/sun/star/ui/theModuleUIConfigurationManagerSupplier.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <com/sun/star/util/PathSubstitution.hpp>
#include <com/sun/star/util/thePathSettings.hpp>
#include <optional>
#include <osl/file.hxx>
#include <rtl/bootstrap.hxx>
#include <system_error>
#include <vector>

#include "office/commands.h"
#include "office/uno_text.h"

namespace office {
namespace {

namespace uno = css::uno;
namespace fs = std::filesystem;
using css::beans::PropertyValue;

constexpr std::string_view kMenuUrl = "vnd.orvel:Menu";
// Alt+L opens it: the other letters of its name choose the office's own menus.
constexpr std::string_view kMenuLabel = "Orve~l";
constexpr std::string_view kMenuBar = "private:resource/menubar/menubar";
constexpr std::string_view kToolBar = "private:resource/toolbar/orvel";
constexpr std::string_view kWriter = "com.sun.star.text.TextDocument";
// The template folder that the extension's configuration adds (office/extension/Paths.xcu).
constexpr std::string_view kTemplatesFolder = "$(userurl)/orvel/templates";

fs::path PathOf(const OUString& text) {
  if (!text.startsWith("file:")) return fs::path(FromOffice(text));
  OUString path;
  if (osl::FileBase::getSystemPathFromFileURL(text, path) != osl::FileBase::E_None) return {};
  return fs::path(FromOffice(path));
}

OUString UrlOf(const fs::path& path) {
  OUString url;
  osl::FileBase::getFileURLFromSystemPath(ToOffice(path.string()), url);
  return url;
}

uno::Sequence<PropertyValue> Properties(std::vector<PropertyValue> values) {
  return uno::Sequence<PropertyValue>(values.data(), static_cast<sal_Int32>(values.size()));
}

PropertyValue Property(const char* name, const uno::Any& value) {
  PropertyValue property;
  property.Name = OUString::createFromAscii(name);
  property.Value = value;
  return property;
}

uno::Any Text(std::string_view text) { return uno::Any(ToOffice(text)); }

// The command address of an item of a menu bar or toolbar's settings.
OUString CommandOfItem(const uno::Reference<css::container::XIndexContainer>& items,
                       sal_Int32 index) {
  uno::Sequence<PropertyValue> item;
  items->getByIndex(index) >>= item;
  for (const PropertyValue& property : item) {
    if (property.Name == "CommandURL") {
      OUString url;
      property.Value >>= url;
      return url;
    }
  }
  return {};
}

// The settings of a window's element, to change for this window only.
struct Element {
  uno::Reference<css::ui::XUIElementSettings> settings;
  uno::Reference<css::container::XIndexContainer> items;
};

std::optional<Element> ElementOf(const uno::Reference<css::frame::XLayoutManager>& layout,
                                 std::string_view url) {
  const uno::Reference<css::ui::XUIElement> element = layout->getElement(ToOffice(url));
  if (!element.is()) return std::nullopt;
  uno::Reference<css::beans::XPropertySet>(element, uno::UNO_QUERY_THROW)
      ->setPropertyValue("Persistent", uno::Any(false));
  Element result;
  result.settings.set(element, uno::UNO_QUERY_THROW);
  result.items.set(result.settings->getSettings(true), uno::UNO_QUERY_THROW);
  return result;
}

void FillCommands(const uno::Reference<css::container::XIndexContainer>& items, bool toolbar) {
  for (const CommandInfo& info : Commands()) {
    std::vector<PropertyValue> item = {
        Property("CommandURL", Text(info.url)),
        Property("Label", Text(toolbar ? info.label : info.menu)),
        Property("Type", uno::Any(css::ui::ItemType::DEFAULT)),
    };
    if (toolbar) {
      item.push_back(Property("IsVisible", uno::Any(true)));
      item.push_back(Property("Style", uno::Any(css::ui::ItemStyle::TEXT)));
    }
    items->insertByIndex(items->getCount(), uno::Any(Properties(item)));
  }
}

void AddMenu(const uno::Reference<uno::XComponentContext>& context,
             const uno::Reference<css::frame::XLayoutManager>& layout) {
  std::optional<Element> menubar = ElementOf(layout, kMenuBar);
  if (!menubar) return;
  const sal_Int32 count = menubar->items->getCount();
  for (sal_Int32 i = 0; i < count; ++i) {
    if (CommandOfItem(menubar->items, i) == ToOffice(kMenuUrl)) return;
  }
  const uno::Reference<css::container::XIndexContainer> popup(
      uno::Reference<css::lang::XSingleComponentFactory>(menubar->items, uno::UNO_QUERY_THROW)
          ->createInstanceWithContext(context),
      uno::UNO_QUERY_THROW);
  FillCommands(popup, false);
  // Before the last menu, Help, as the office's own menus stand.
  const sal_Int32 place = std::max<sal_Int32>(count - 1, 0);
  menubar->items->insertByIndex(place, uno::Any(Properties({
                                           Property("CommandURL", Text(kMenuUrl)),
                                           Property("Label", Text(kMenuLabel)),
                                           Property("Type", uno::Any(css::ui::ItemType::DEFAULT)),
                                           Property("ItemDescriptorContainer", uno::Any(popup)),
                                       })));
  menubar->settings->setSettings(
      uno::Reference<css::container::XIndexAccess>(menubar->items, uno::UNO_QUERY_THROW));
}

void AddToolBar(const uno::Reference<css::frame::XLayoutManager>& layout) {
  if (!layout->getElement(ToOffice(kToolBar)).is()) layout->createElement(ToOffice(kToolBar));
  std::optional<Element> toolbar = ElementOf(layout, kToolBar);
  if (!toolbar) return;
  if (toolbar->items->getCount() == 0) {
    FillCommands(toolbar->items, true);
    toolbar->settings->setSettings(
        uno::Reference<css::container::XIndexAccess>(toolbar->items, uno::UNO_QUERY_THROW));
  }
  layout->showElement(ToOffice(kToolBar));
}

uno::Reference<css::ui::XAcceleratorConfiguration> WriterShortcuts(
    const uno::Reference<uno::XComponentContext>& context) {
  return css::ui::theModuleUIConfigurationManagerSupplier::get(context)
      ->getUIConfigurationManager(ToOffice(kWriter))
      ->getShortCutManager();
}

// Sets the shortcuts, or takes them away where they were left on Orvel's commands. Neither
// is stored: they last for this office session.
void ApplyShortcuts(const uno::Reference<uno::XComponentContext>& context, bool loaded) {
  const uno::Reference<css::ui::XAcceleratorConfiguration> shortcuts = WriterShortcuts(context);
  for (const Shortcut& shortcut : kShortcuts) {
    const OUString url = ToOffice(InfoOf(shortcut.command).url);
    const css::awt::KeyEvent key = KeyOf(shortcut);
    if (loaded) {
      shortcuts->setKeyEvent(key, url);
      continue;
    }
    try {
      if (shortcuts->getCommandByKeyEvent(key) == url) shortcuts->removeKeyEvent(key);
    } catch (const css::container::NoSuchElementException&) {
      // The key is free.
    }
  }
}

// The startup folder as one of the user's own template folders, where an earlier Orvel put
// it; it is taken out, since the category below shows the template. Returns whether it was
// there.
bool RemoveStartupFolderFromUsersTemplateFolders(
    const uno::Reference<css::beans::XPropertySet>& paths) {
  uno::Sequence<OUString> user;
  paths->getPropertyValue("Template_user") >>= user;
  std::vector<OUString> folders(user.begin(), user.end());
  const OUString folder = UrlOf(StartupFolder());
  const auto kept = std::remove(folders.begin(), folders.end(), folder);
  if (kept == folders.end()) return false;
  folders.erase(kept, folders.end());
  paths->setPropertyValue(
      "Template_user",
      uno::Any(uno::Sequence<OUString>(folders.data(), static_cast<sal_Int32>(folders.size()))));
  return true;
}

[[noreturn]] void FailInFolder(const fs::path& path, const std::error_code& error) {
  throw uno::RuntimeException(
      ToOffice("Orvel's template category " + path.string() + ": " + error.message()));
}

// Removes the folder when it is empty; a folder that holds anything stays.
void RemoveIfEmpty(const fs::path& folder) {
  std::error_code error;
  if (fs::is_directory(folder, error) && fs::is_empty(folder, error)) fs::remove(folder, error);
}

// The links in a folder (none when there is no folder).
std::vector<fs::path> LinksIn(const fs::path& folder) {
  std::vector<fs::path> links;
  std::error_code error;
  if (!fs::is_directory(folder, error)) return links;
  fs::directory_iterator entries(folder, error);
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    if (entries->is_symlink(error)) links.push_back(entries->path());
  }
  if (error) FailInFolder(folder, error);
  return links;
}

// Makes the category hold exactly one link, to the template, or, for no template, no link at
// all; files that are not links are the user's and stay. Returns whether anything changed.
// The link is named "KEO_WRDI_NEW.dot" whatever the letter case of the template's own name:
// the Templates dialog shows only files whose extension it knows in lower case, and would
// leave out "KEO_WRDI_NEW.DOT", the name the template has in the startup folder.
bool ShowInCategory(const fs::path& category, const fs::path& template_file) {
  bool changed = false;
  const fs::path wanted =
      template_file.empty() ? fs::path() : category / std::string(kTemplateName);
  bool there = false;
  std::error_code error;
  for (const fs::path& link : LinksIn(category)) {
    if (link == wanted && fs::read_symlink(link, error) == template_file) {
      there = true;
      continue;
    }
    if (!fs::remove(link, error)) FailInFolder(link, error);
    changed = true;
  }
  if (template_file.empty()) {
    RemoveIfEmpty(category);
    RemoveIfEmpty(category.parent_path());
    RemoveIfEmpty(category.parent_path().parent_path());
    return changed;
  }
  if (there) return changed;
  fs::create_directories(category, error);
  if (error) FailInFolder(category, error);
  fs::create_symlink(template_file, wanted, error);
  if (error) FailInFolder(wanted, error);
  return true;
}

// The template among the office's templates (File, New, Templates) under the category Orvel
// while it is loaded, and not there otherwise: the category is a folder holding a link to the
// startup folder's template, in the template folder that the extension's configuration adds
// (Paths.xcu), so that the category goes with the extension and the user's own template
// folders never hold it.
void ApplyTemplateCategory(const uno::Reference<uno::XComponentContext>& context, bool loaded) {
  const OUString folder_url = css::util::PathSubstitution::create(context)->substituteVariables(
      ToOffice(kTemplatesFolder), true);
  const fs::path category = PathOf(folder_url) / std::string(kTemplateCategory);
  fs::path template_file = loaded ? TemplateIn(StartupFolder()) : fs::path();
  if (!template_file.empty()) template_file = fs::absolute(template_file);
  const uno::Reference<css::beans::XPropertySet> paths(css::util::thePathSettings::get(context),
                                                       uno::UNO_QUERY_THROW);
  const bool moved_out = RemoveStartupFolderFromUsersTemplateFolders(paths);
  if (ShowInCategory(category, template_file) || moved_out) {
    css::frame::DocumentTemplates::create(context)->update();
  }
}

}  // namespace

fs::path StartupFolder() {
  OUString named;
  if (!rtl::Bootstrap::get("OrvelStartupFolder", named)) named.clear();
  OUString program("$BRAND_BASE_DIR/program");
  rtl::Bootstrap::expandMacros(program);
  return platform::StartupFolder(FromOffice(named), PathOf(program));
}

fs::path TemplateIn(const fs::path& folder) { return platform::StartupTemplateIn(folder); }

bool TemplateLoaded() {
  static const bool loaded = !TemplateIn(StartupFolder()).empty();
  return loaded;
}

void ApplyAtStart(const uno::Reference<uno::XComponentContext>& context) {
  const bool loaded = TemplateLoaded();
  ApplyShortcuts(context, loaded);
  ApplyTemplateCategory(context, loaded);
}

void DecorateWindow(const uno::Reference<uno::XComponentContext>& context,
                    const uno::Reference<css::frame::XFrame>& frame) {
  if (!TemplateLoaded() || !frame.is()) return;
  const uno::Reference<css::frame::XController> controller = frame->getController();
  if (!controller.is()) return;
  if (!uno::Reference<css::text::XTextDocument>(controller->getModel(), uno::UNO_QUERY).is()) {
    return;
  }
  uno::Reference<css::frame::XLayoutManager> layout;
  uno::Reference<css::beans::XPropertySet>(frame, uno::UNO_QUERY_THROW)
      ->getPropertyValue("LayoutManager") >>= layout;
  if (!layout.is()) return;
  AddMenu(context, layout);
  AddToolBar(layout);
}

}  // namespace office
