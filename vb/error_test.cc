// The standard errors: each factory gives its number and its one description, and the
// description is also what the exception reports as what().
#include "vb/error.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vb {
namespace {

struct FactoryCase {
  const char* name;
  std::function<Error()> make;
  std::int32_t number;
  std::string description;
};

TEST(ErrorFactories, GiveStandardNumbersAndDescriptions) {
  const FactoryCase cases[] = {
      {"invalid_procedure_call", [] { return invalid_procedure_call(); }, 5,
       "Invalid procedure call or argument"},
      {"invalid_procedure_call with text",
       [] { return invalid_procedure_call("Bad file name or number"); }, 5,
       "Bad file name or number"},
      {"overflow", overflow, 6, "Overflow"},
      {"subscript_out_of_range", subscript_out_of_range, 9, "Subscript out of range"},
      {"type_mismatch", type_mismatch, 13, "Type mismatch"},
      {"object_not_set", object_not_set, 91, "Object variable or With block variable not set"},
      {"object_required", object_required, 424, "Object required"},
      {"cannot_create_object", cannot_create_object, 429, "ActiveX component can't create object"},
  };
  for (const FactoryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Error error = c.make();
    EXPECT_EQ(error.number(), c.number);
    EXPECT_EQ(error.description(), c.description);
    EXPECT_EQ(std::string(error.what()), c.description);
  }
}

TEST(Error, IsCaughtAsRuntimeError) {
  try {
    throw subscript_out_of_range();
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "Subscript out of range");
    return;
  }
  ADD_FAILURE() << "not caught as std::runtime_error";
}

}  // namespace
}  // namespace vb
