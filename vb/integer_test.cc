// The 16-bit Integer: every step past -32,768..32,767 raises Overflow and leaves the value
// as it was.
#include "vb/integer.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "vb/error_testing.h"

namespace vb {
namespace {

using testing::RaisesError;

TEST(ToInteger, AcceptsTheWholeRangeAndNothingBeyond) {
  EXPECT_EQ(to_integer(32767), 32767);
  EXPECT_EQ(to_integer(-32768), -32768);
  EXPECT_EQ(to_integer(0), 0);
  for (const std::int64_t value :
       {std::int64_t{32768}, std::int64_t{-32769}, std::int64_t{65536}, std::int64_t{1} << 40}) {
    SCOPED_TRACE(value);
    EXPECT_TRUE(RaisesError([&] { to_integer(value); }, 6, "Overflow"));
  }
}

TEST(Integer, FromChecksTheRange) {
  EXPECT_EQ(Integer::from(32767).value(), 32767);
  EXPECT_EQ(Integer::from(-32768).value(), -32768);
  EXPECT_TRUE(RaisesError([] { Integer::from(32768); }, 6, "Overflow"));
  EXPECT_TRUE(RaisesError([] { Integer::from(-32769); }, 6, "Overflow"));
}

TEST(Integer, IncrementPastTheTopOverflowsAndKeepsTheValue) {
  Integer count = Integer::from(32766);
  ++count;
  EXPECT_EQ(count.value(), 32767);
  EXPECT_TRUE(RaisesError([&] { ++count; }, 6, "Overflow"));
  EXPECT_EQ(count.value(), 32767);
  EXPECT_TRUE(RaisesError([&] { count += 1; }, 6, "Overflow"));
  EXPECT_EQ(count.value(), 32767);
}

TEST(Integer, SubtractingPastTheBottomOverflowsAndKeepsTheValue) {
  Integer position = Integer::from(-32767);
  position -= 1;
  EXPECT_EQ(position.value(), -32768);
  EXPECT_TRUE(RaisesError([&] { position -= 1; }, 6, "Overflow"));
  EXPECT_EQ(position.value(), -32768);
  // Adding a negative amount is the same step.
  EXPECT_TRUE(RaisesError([&] { position += -1; }, 6, "Overflow"));
  EXPECT_EQ(position.value(), -32768);
}

TEST(Integer, ArithmeticWithinTheRange) {
  Integer index;
  EXPECT_EQ(index.value(), 0);
  index += 32767;
  index -= 65535;
  EXPECT_EQ(index.value(), -32768);
  const std::int16_t widened = index;
  EXPECT_EQ(widened, -32768);
}

}  // namespace
}  // namespace vb
