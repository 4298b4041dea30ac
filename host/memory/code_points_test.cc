// Texts as code points: counting, and the way back to the same bytes, stray ones included.
#include "host/memory/code_points.h"

#include <gtest/gtest.h>

#include <string>

namespace host::memory {
namespace {

TEST(CodePoints, CountCharactersAndComeBackAsTheSameBytes) {
  struct Case {
    const char* story;
    std::string text;
    std::size_t length;
  };
  const Case cases[] = {
      {"empty", "", 0},
      {"ASCII with a paragraph end", "Rs. 5\r", 6},
      {"two-byte", "é", 1},
      {"three-byte", "₹ रुपये", 7},
      {"four-byte", "😀", 1},
      {"a stray byte", "a\xff", 2},
      {"a cut sequence", "\xe2\x82", 2},
      {"an overlong form", "\xc0\x80", 2},
      {"an encoded surrogate", "\xed\xa0\x80", 3},
      {"past U+10FFFF", "\xf4\x90\x80\x80", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    const std::u32string code_points = DecodeUtf8(c.text);
    EXPECT_EQ(code_points.size(), c.length);
    EXPECT_EQ(EncodeUtf8(code_points), c.text);
  }
  EXPECT_EQ(DecodeUtf8("₹😀"), U"₹😀");
}

}  // namespace
}  // namespace host::memory
