// A Variant joined into a text: empty, booleans, numbers by CStr, texts as they are.
#include "vb/variant.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vb {
namespace {

struct VariantCase {
  Variant value;
  std::string expected;
};

TEST(VariantCStr, WritesEachTypeAsTheRuntimeJoinsIt) {
  const VariantCase cases[] = {
      {Variant{}, ""},
      {Variant{true}, "True"},
      {Variant{false}, "False"},
      {Variant{std::int16_t{-32768}}, "-32768"},
      {Variant{std::int32_t{100000}}, "100000"},
      {Variant{6.02f}, "6.02"},
      {Variant{654322.25f}, "654322.3"},
      {Variant{1234.50}, "1234.5"},
      {Variant{1e15}, "1E+15"},
      {Variant{std::string(" Rs. ")}, " Rs. "},
      {Variant{std::string()}, ""},
  };
  for (const VariantCase& c : cases) {
    SCOPED_TRACE("«" + c.expected + "»");
    EXPECT_EQ("«" + CStr(c.value) + "»", "«" + c.expected + "»");
  }
}

}  // namespace
}  // namespace vb
