// Trimming (the space character only) and letter case (ASCII letters only; proper case by
// the seven word separators).
#include "vb/strings.h"

#include <gtest/gtest.h>

#include <string>

#include "vb/text_testing.h"

namespace vb {
namespace {

// Shows a text between visible delimiters, so that blanks count in a failure message.
using vb::testing::Delimited;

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
    SCOPED_TRACE(Delimited(c.input));
    EXPECT_EQ(Delimited(LTrim(c.input)), Delimited(c.ltrim));
    EXPECT_EQ(Delimited(RTrim(c.input)), Delimited(c.rtrim));
    EXPECT_EQ(Delimited(Trim(c.input)), Delimited(c.trim));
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
    SCOPED_TRACE(Delimited(c.input));
    EXPECT_EQ(Delimited(UCase(c.input)), Delimited(c.upper));
    EXPECT_EQ(Delimited(LCase(c.input)), Delimited(c.lower));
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
    SCOPED_TRACE(Delimited(c.input));
    EXPECT_EQ(Delimited(ProperCase(c.input)), Delimited(c.expected));
  }
}

}  // namespace
}  // namespace vb
