// The Windows command-line rules: how a command line splits into arguments, and quoting that
// keeps a text one argument.
#include "platform/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::string Shown(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) text += "«" + argument + "»";
  return text;
}

struct SplitCase {
  std::string command_line;
  std::vector<std::string> arguments;
};

TEST(SplitCommandLine, FollowsTheRuntimeRules) {
  const SplitCase kCases[] = {
      {R"(regsvr32 "/opt/my apps/orvel\IND_WORDS.dll")",
       {"regsvr32", R"(/opt/my apps/orvel\IND_WORDS.dll)"}},
      {R"(regsvr32 /U "/a  b\OS_GUARD.dll")", {"regsvr32", "/U", R"(/a  b\OS_GUARD.dll)"}},
      // The program name: quotation marks only open and close, backslashes stay.
      {R"("C:\Program Files\x.exe" a b)", {R"(C:\Program Files\x.exe)", "a", "b"}},
      {R"(a"b c"d e)", {"ab cd", "e"}},
      {R"("C:\dir\\" x)", {R"(C:\dir\\)", "x"}},
      {R"(p\"q r)", {R"(p\q r)"}},
      // Backslashes before a quotation mark, and elsewhere.
      {R"(p a\\\"b)", {"p", R"(a\"b)"}},
      {R"(p a\\"b c")", {"p", R"(a\b c)"}},
      {R"(p a\\\\"b")", {"p", R"(a\\b)"}},
      {R"(p a\b\\c)", {"p", R"(a\b\\c)"}},
      {R"(p \"a)", {"p", R"("a)"}},
      {R"(p a\)", {"p", R"(a\)"}},
      {R"(p "a\\" b)", {"p", R"(a\)", "b"}},
      // Quotation marks: doubled inside a quoted part, empty parts, an open part at the end.
      {R"(p "a""b" c)", {"p", R"(a"b)", "c"}},
      {R"(p """")", {"p", R"(")"}},
      {R"(p "" x)", {"p", "", "x"}},
      {R"(p a""b)", {"p", "ab"}},
      {R"(p "a b"c d)", {"p", "a bc", "d"}},
      {R"(p "open to the end  )", {"p", "open to the end  "}},
      // Blanks and tabs separate; other characters, shell characters included, do not.
      {"  p\t a   b  ", {"p", "a", "b"}},
      {"p a\nb", {"p", "a\nb"}},
      {"p ; | $(rm x) `id` > out & y", {"p", ";", "|", "$(rm", "x)", "`id`", ">", "out", "&", "y"}},
      {"", {}},
      {" \t ", {}},
  };
  for (const SplitCase& c : kCases) {
    SCOPED_TRACE("«" + c.command_line + "»");
    const std::vector<std::string> arguments = SplitCommandLine(c.command_line);
    EXPECT_EQ(Shown(arguments), Shown(c.arguments));
    EXPECT_THAT(arguments, ElementsAreArray(c.arguments));
  }
}

TEST(QuoteArgument, EscapesQuotationMarksAndFinalBackslashes) {
  const struct {
    std::string argument;
    std::string quoted;
  } kCases[] = {
      {R"(/opt/my apps/orvel\IND_WORDS.dll)", R"("/opt/my apps/orvel\IND_WORDS.dll")"},
      {"", R"("")"},
      {R"(a"b)", R"("a\"b")"},
      {R"(a\"b)", R"("a\\\"b")"},
      {R"(dir\)", R"("dir\\")"},
      {R"(a\b)", R"("a\b")"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE("«" + c.argument + "»");
    EXPECT_EQ("«" + QuoteArgument(c.argument) + "»", "«" + c.quoted + "»");
  }
}

TEST(QuoteArgument, GivesBackEveryTextAsOneArgument) {
  const std::string kTexts[] = {
      R"(/opt/a "b; $(touch p)\IND_WORDS.dll)",
      R"(" /U ")",
      R"(\\server\share\)",
      R"(a\\\"\\)",
      "tab\tand  blanks ",
      "`id` > out | cat & ; $HOME",
      R"("")",
  };
  for (const std::string& text : kTexts) {
    SCOPED_TRACE("«" + text + "»");
    EXPECT_THAT(SplitCommandLine("regsvr32 " + QuoteArgument(text)), ElementsAre("regsvr32", text));
  }
}

}  // namespace
}  // namespace platform
