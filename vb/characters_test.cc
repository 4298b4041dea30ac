// Lengths and cuts by characters: ASCII, multi-byte characters, and stray bytes that count
// one character each.
#include "vb/characters.h"

#include <gtest/gtest.h>

#include <string>

#include "vb/text_testing.h"

namespace vb {
namespace {

using namespace std::string_literals;

using vb::testing::Delimited;

TEST(Characters, CountCodePointsAndStrayBytes) {
  const struct {
    std::string text;
    std::size_t length;
  } cases[] = {
      {"", 0},
      {"1234.50", 7},
      {"1½", 2},
      {"１２", 2},
      {"€,", 2},
      {"₹ 500", 5},
      {"😀1", 2},
      {"\x80", 1},  // a continuation byte alone
      {"\xC2", 1},  // a lead byte at the end
      {"\xC2"
       "1",
       2},                      // a lead byte before a non-continuation
      {"\xE2\x82", 2},          // a sequence cut short: each byte on its own
      {"\xC0\xAF", 2},          // an overlong form
      {"\xED\xA0\x80", 3},      // a surrogate
      {"\xF4\x90\x80\x80", 4},  // past U+10FFFF
      {"\xFF"
       "a",
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Delimited(c.text));
    EXPECT_EQ(Len(c.text), c.length);
    EXPECT_EQ(Characters(c.text).size(), c.length);
  }
}

TEST(Characters, CutAtCharacterPositions) {
  const struct {
    std::string text;
    std::size_t from, to;
    std::string slice;
  } cases[] = {
      {"123456", 1, 3, "23"},
      {"1½", 0, 1, "1"},
      {"1½", 1, 2, "½"},
      {"१२३४", 2, 4, "३४"},
      {"a\x80"
       "b",
       1, 2, "\x80"},
      {"€€€", 1, 9, "€€"},  // clamped to the end
      {"€€€", 3, 1, ""},    // from after to
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Delimited(c.text));
    EXPECT_EQ(Delimited(Characters(c.text).Slice(c.from, c.to)), Delimited(c.slice));
  }
  const Characters amount("१२,३४५");
  EXPECT_EQ(Delimited(amount.Left(2)), Delimited("१२"));
  EXPECT_EQ(Delimited(amount.Right(3)), Delimited("३४५"));
  EXPECT_EQ(Delimited(amount.Right(9)), Delimited("१२,३४५"));
}

}  // namespace
}  // namespace vb
