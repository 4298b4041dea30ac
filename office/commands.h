// Orvel's commands in the word processor, and what one run of a command does: what the
// template's macro does, on the document of the window the command came from.
#pragma once

#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "automation/machine.h"

namespace office {

enum class Command { kIndian, kInternational, kClear };

struct CommandInfo {
  Command command;
  std::string_view url;    // the command's address, "vnd.orvel:..."
  std::string_view label;  // its name on the toolbar
  std::string_view menu;   // its name in the menu, "~" before the key that chooses it
};

// The commands in the order of the menu.
inline constexpr CommandInfo kCommands[] = {
    {Command::kIndian, "vnd.orvel:AmountInWordsIndian", "Amount in Words (Indian)",
     "Amount in Words (~Indian)"},
    {Command::kInternational, "vnd.orvel:AmountInWordsInternational",
     "Amount in Words (International)", "Amount in Words (Interna~tional)"},
    {Command::kClear, "vnd.orvel:ClearAmountSettings", "Clear Amount Settings",
     "~Clear Amount Settings"},
};
inline constexpr std::span<const CommandInfo> Commands() { return kCommands; }

// The command's entry in the table.
inline constexpr const CommandInfo& InfoOf(Command command) {
  for (const CommandInfo& info : kCommands) {
    if (info.command == command) return info;
  }
  return kCommands[0];
}

// The command at that address, or null.
inline constexpr const CommandInfo* CommandAt(std::string_view url) {
  for (const CommandInfo& info : kCommands) {
    if (info.url == url) return &info;
  }
  return nullptr;
}

// One run of the command over the selection of the document shown in frame, on the
// office's thread: creates the converter by its class on `machine` (registered in its
// store, else from the component files beside the extension), handing it the office
// session's application, sets this_wkbook to the document and calls vek, veki or test.
// The run is one undo step named by the command's label (Edit, Undo shows "Undo: Clear
// Amount Settings"), its variables included; a run that does not finish is taken back, so the
// document is as it was. No exception of the office leaves the call. Its message boxes are the
// office's, over the document's window. A failure outside the run (no text document, no converter)
// shows one office message and leaves the document as it was. Returns that message, or nothing when
// the converter ran.
std::optional<std::string> RunCommand(
    Command command, const css::uno::Reference<css::uno::XComponentContext>& context,
    const automation::Machine& machine, const css::uno::Reference<css::frame::XFrame>& frame);

}  // namespace office
