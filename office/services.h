// The UNO services of the extension: the protocol handler of Orvel's commands, the job
// that applies the startup folder's rule, and the spreadsheet function AMOUNTINWORDS.
#pragma once

#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/Sequence.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/uno/XInterface.hpp>
#include <string_view>

#include "automation/machine.h"
#include "office/uno_text.h"

namespace office {

inline constexpr std::string_view kCommandHandlerName = "org.orvel.office.CommandHandler";
css::uno::Sequence<OUString> CommandHandlerServices();
// Its commands make their objects on `machine`.
css::uno::Reference<css::uno::XInterface> NewCommandHandler(
    const css::uno::Reference<css::uno::XComponentContext>& context,
    const automation::Machine& machine);

inline constexpr std::string_view kStartupJobName = "org.orvel.office.StartupJob";
css::uno::Sequence<OUString> StartupJobServices();
css::uno::Reference<css::uno::XInterface> NewStartupJob(
    const css::uno::Reference<css::uno::XComponentContext>& context);

// The function's add-in: its name is the stable first part of the function's programmatic
// name in saved spreadsheets (org.orvel.sheet.AmountInWords.amountInWords).
inline constexpr std::string_view kAmountInWordsName = "org.orvel.sheet.AmountInWords";
css::uno::Sequence<OUString> AmountInWordsServices();
css::uno::Reference<css::uno::XInterface> NewAmountInWords(
    const css::uno::Reference<css::uno::XComponentContext>& context);

}  // namespace office
