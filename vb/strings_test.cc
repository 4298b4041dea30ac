// Trimming (the space character only) and letter case (ASCII letters only; proper case by
// the seven word separators).
#include "vb/strings.h"

#include <gtest/gtest.h>

#include <string>

namespace vb {
namespace {

// Shows a text between visible delimiters, so that blanks count in a failure message.
std::string Shown(const std::string& text) { return "«" + text + "»"; }

struct TrimCase {
  std::string input;
  std::string ltrim;
  std::string rtrim;
  std::string trim;
};

TEST(Trim, RemovesSpacesOnly) {
  const TrimCase cases[] = {
      {"  <-Trim->  ", "<-Trim->  ", "  <-Trim->", "<-Trim->"},
      {"   ", "", "", ""},
      {"", "", "", ""},
      {"x", "x", "x", "x"},
      {" a b ", "a b ", " a b", "a b"},
      {"\tx\t", "\tx\t", "\tx\t", "\tx\t"},
      {"x\r", "x\r", "x\r", "x\r"},
      {" x\r ", "x\r ", " x\r", "x\r"},
      {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},
      {"\xE3\x80\x80x", "\xE3\x80\x80x", "\xE3\x80\x80x", "\xE3\x80\x80x"},
      {"  ₹ 5  ", "₹ 5  ", "  ₹ 5", "₹ 5"},
  };
  for (const TrimCase& c : cases) {
    SCOPED_TRACE(Shown(c.input));
    EXPECT_EQ(Shown(LTrim(c.input)), Shown(c.ltrim));
    EXPECT_EQ(Shown(RTrim(c.input)), Shown(c.rtrim));
    EXPECT_EQ(Shown(Trim(c.input)), Shown(c.trim));
  }
}

struct CaseCase {
  std::string input;
  std::string upper;
  std::string lower;
};

TEST(LetterCase, ChangesAsciiLettersOnly) {
  const CaseCase cases[] = {
      {"one thousand  Only", "ONE THOUSAND  ONLY", "one thousand  only"},
      {" RS.  Paise ", " RS.  PAISE ", " rs.  paise "},
      {"a-z*A-Z 0-9 !@#", "A-Z*A-Z 0-9 !@#", "a-z*a-z 0-9 !@#"},
      {"रुपये ₹ Rs", "रुपये ₹ RS", "रुपये ₹ rs"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9T\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {"", "", ""},
  };
  for (const CaseCase& c : cases) {
    SCOPED_TRACE(Shown(c.input));
    EXPECT_EQ(Shown(UCase(c.input)), Shown(c.upper));
    EXPECT_EQ(Shown(LCase(c.input)), Shown(c.lower));
  }
}

struct ProperCaseCase {
  std::string input;
  std::string expected;
};

TEST(ProperCase, StartsWordsOnlyAfterTheSevenSeparators) {
  using namespace std::string_literals;
  const ProperCaseCase cases[] = {
      {"hello world", "Hello World"},
      {"HELLO WORLD", "Hello World"},
      {"  leading", "  Leading"},
      {"x  y", "X  Y"},
      {"a\tb", "A\tB"},
      {"a\nb", "A\nB"},
      {"a\rb", "A\rB"},
      {"a\vb", "A\vB"},
      {"a\fb", "A\fB"},
      {"a\0b"s, "A\0B"s},
      {"o'neil", "O'neil"},
      {"jean-luc", "Jean-luc"},
      {"1st place", "1st Place"},
      {"a,b", "A,b"},
      {"a.b", "A.b"},
      {"(a b)", "(a B)"},
      {"a*b", "A*b"},
      {"a\xC2\xA0"
       "b",
       "A\xC2\xA0"
       "b"},
      {"ONE THOUSAND AND ** FIFTY  ONLY", "One Thousand And ** Fifty  Only"},
      {"रुपये rs", "रुपये Rs"},
      {"", ""},
  };
  for (const ProperCaseCase& c : cases) {
    SCOPED_TRACE(Shown(c.input));
    EXPECT_EQ(Shown(ProperCase(c.input)), Shown(c.expected));
  }
}

}  // namespace
}  // namespace vb
