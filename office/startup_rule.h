// The office's Startup folder as the word processor's startup folder: while the template
// KEO_WRDI_NEW.dot is there when the office starts, Orvel's menu, toolbar and shortcuts are
// in every Writer window and the template is among the office's templates; while it is
// not, Orvel offers nothing.
#pragma once

#include <com/sun/star/awt/Key.hpp>
#include <com/sun/star/awt/KeyEvent.hpp>
#include <com/sun/star/awt/KeyModifier.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <filesystem>
#include <string_view>

#include "office/commands.h"
#include "platform/startup_folder.h"

namespace office {

// The shortcuts of the two conversions in Writer: Ctrl+Alt+Shift+I (Indian) and
// Ctrl+Alt+Shift+N (international).
struct Shortcut {
  Command command;
  sal_Int16 key;
};
inline constexpr Shortcut kShortcuts[] = {
    {Command::kIndian, css::awt::Key::I},
    {Command::kInternational, css::awt::Key::N},
};
inline constexpr sal_Int16 kShortcutModifiers =
    css::awt::KeyModifier::SHIFT | css::awt::KeyModifier::MOD1 | css::awt::KeyModifier::MOD2;
inline css::awt::KeyEvent KeyOf(const Shortcut& shortcut) {
  css::awt::KeyEvent key;
  key.KeyCode = shortcut.key;
  key.Modifiers = kShortcutModifiers;
  return key;
}

// The template's file name; it is found in the folder whatever the letter case of its name,
// as the installer writes it "KEO_WRDI_NEW.DOT".
inline constexpr std::string_view kTemplateName = platform::kStartupTemplateName;

// The category of the office's templates (File, New, Templates) that shows the template.
inline constexpr std::string_view kTemplateCategory = "Orvel";

// The startup folder: the office's program folder followed by "Startup", or the folder that
// the office's bootstrap variable OrvelStartupFolder names (a file URL or a path, given as
// -env:OrvelStartupFolder=... when the office starts).
std::filesystem::path StartupFolder();

// The template in the folder, whatever the letter case of its name, or an empty path.
std::filesystem::path TemplateIn(const std::filesystem::path& folder);

// Whether the template was in the startup folder when this office process first asked,
// which is at its start: like a startup template, it counts for the whole session.
bool TemplateLoaded();

// At the office's start: the shortcuts of the two conversions in Writer, and the template
// among the office's templates under the category Orvel, while the template is loaded;
// neither otherwise.
void ApplyAtStart(const css::uno::Reference<css::uno::XComponentContext>& context);

// The Orvel menu in the menu bar of a Writer window and the Orvel toolbar, while the template
// is loaded. Changes this window only and nothing the office stores. Does nothing twice.
void DecorateWindow(const css::uno::Reference<css::uno::XComponentContext>& context,
                    const css::uno::Reference<css::frame::XFrame>& frame);

}  // namespace office
