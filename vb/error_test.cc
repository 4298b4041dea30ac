// The standard errors: each factory gives its number and its one description, and the
// description is also what the exception reports as what().
#include "vb/error.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "vb/error_testing.h"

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
      {"type_mismatch", [] { return type_mismatch(); }, 13, "Type mismatch"},
      {"type_mismatch with text", [] { return type_mismatch("\"PlatformId\"=\"2\" in x.reg"); }, 13,
       "\"PlatformId\"=\"2\" in x.reg"},
      {"file_not_found", [] { return file_not_found(); }, 53, "File not found"},
      {"file_not_found with text", [] { return file_not_found("File not found: /x"); }, 53,
       "File not found: /x"},
      {"permission_denied", [] { return permission_denied(); }, 70, "Permission denied"},
      {"path_file_access_error", [] { return path_file_access_error(); }, 75,
       "Path/File access error"},
      {"path_not_found", [] { return path_not_found(); }, 76, "Path not found"},
      {"object_not_set", object_not_set, 91, "Object variable or With block variable not set"},
      {"cannot_create_object", [] { return cannot_create_object(); }, 429,
       "ActiveX component can't create object"},
      {"cannot_create_object with a reason", [] { return cannot_create_object("no soffice"); }, 429,
       "ActiveX component can't create object (no soffice)"},
      {"server_unavailable", [] { return server_unavailable(); }, 462,
       "The remote server machine does not exist or is unavailable"},
      {"server_unavailable with a reason", [] { return server_unavailable("it ended"); }, 462,
       "The remote server machine does not exist or is unavailable (it ended)"},
      {"no_document", no_document, 4248,
       "This command is not available because no document is open."},
      {"value_out_of_range", value_out_of_range, 4608, "Value out of range"},
      {"bookmark_not_found", bookmark_not_found, 5101, "This bookmark does not exist."},
      {"object_deleted", object_deleted, 5825, "Object has been deleted."},
      {"bad_bookmark_name", bad_bookmark_name, 5828, "Bad bookmark name."},
      {"variable_exists", variable_exists, 5903, "The variable name already exists."},
      {"missing_member", missing_member, 5941,
       "The requested member of the collection does not exist."},
      {"an injected error", [] { return testing::InjectedError(424, "Object required"); }, 424,
       "Object required"},
  };
  for (const FactoryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Error error = c.make();
    EXPECT_EQ(error.number(), c.number);
    EXPECT_EQ(error.description(), c.description);
    EXPECT_EQ(std::string(error.what()), c.description);
  }
}

}  // namespace
}  // namespace vb
