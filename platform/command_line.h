// Command lines as the Windows programs of the system write them: one text that the started
// program splits into its arguments by the rules of the C runtime (CommandLineToArgvW and the
// MSVC startup code), and the quoting that keeps any text one argument under those rules.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Splits a command line into its arguments, the program name first. Blanks and tabs outside
// quotation marks separate arguments. The program name ends at the first blank or tab
// outside quotation marks, and every quotation mark in it only opens or closes a quoted part.
// In the other arguments, 2n backslashes before a quotation mark give n backslashes and the
// mark opens or closes a quoted part; 2n+1 backslashes before one give n backslashes and a
// literal mark; "" inside a quoted part gives one literal mark and the part goes on;
// backslashes before anything else are kept as they are. Blanks before the program name are
// skipped. An empty or blank command line gives no arguments.
std::vector<std::string> SplitCommandLine(std::string_view command_line);

// The argument between quotation marks, escaped so that SplitCommandLine gives it back
// unchanged as one argument (not as the program name). A text that holds no quotation mark
// and does not end in a backslash comes back as it is between the two marks.
std::string QuoteArgument(std::string_view argument);

}  // namespace platform
