// INTL_WORDS as a component: the tests both converter classes share (its identity and
// creation by class, a new object's empty fields, its component file registered and created
// like the template creates it), and the one application object it keeps for the whole
// component.
#include <gtest/gtest.h>

#include "converter_tests/class_testing.h"

namespace converter::testing {
namespace {

struct IntlWordsComponent : InternationalClass {
  static constexpr const char* kComponentFile = ORVEL_INTL_WORDS_DLL;  // built beside the test
};
INSTANTIATE_TYPED_TEST_SUITE_P(IntlWords, ComponentClassTest, IntlWordsComponent);

TEST(IntlWords, KeepsOneApplicationForTheWholeComponent) {
  const auto texts = RunAroundAnApplicationChange<IntlWordsComponent>();
  EXPECT_EQ(texts.before, kVoucherWritten);
  // Another application given later: this thread and a new one keep the first, whose
  // active document the new thread's run then finds without a marker.
  EXPECT_EQ(texts.in_first, kVoucherWritten + "  NO PROPER BOOK MARKS  OR !@# ");
  EXPECT_EQ(texts.in_second, "!@# 250");
}

}  // namespace
}  // namespace converter::testing
