// CL_IND_WORDS as a component: the tests both converter classes share (its identity and
// creation by class, a new object's empty fields, its component file registered and created
// like the template creates it), and the application object it keeps per thread.
#include <gtest/gtest.h>

#include "converter_tests/class_testing.h"

namespace converter::testing {
namespace {

struct IndWordsComponent : IndianClass {
  static constexpr const char* kComponentFile = ORVEL_IND_WORDS_DLL;  // built beside the test
};
INSTANTIATE_TYPED_TEST_SUITE_P(ClIndWords, ComponentClassTest, IndWordsComponent);

TEST(ClIndWords, KeepsTheApplicationOfEachThreadFromItsFirstUse) {
  const auto texts = RunAroundAnApplicationChange<IndWordsComponent>();
  EXPECT_EQ(texts.before, kVoucherWritten);
  // Another application given later: this thread keeps the first, a new thread meets
  // the new one.
  EXPECT_EQ(texts.in_first, kVoucherWritten);
  EXPECT_EQ(texts.in_second, kVoucherWritten);
}

}  // namespace
}  // namespace converter::testing
