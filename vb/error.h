// The one error type of the system: a number and a description, as the automation
// runtime reports a failure. Everything that fails raises a vb::Error made by one of the
// factories below, the one place that gives numbers their meaning, so that a number always
// means one thing and each standard description is written once: the constructor is
// private and the factories are the error's friends, so an error made anywhere else does
// not compile. Tests that inject a failure of another number make it with
// vb::testing::InjectedError (vb/error_testing.h, the test library orvel_vb_testing). The
// registry's result codes are another scheme with a type of their own
// (platform/registry_error.h).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vb {

class Error;
namespace testing {
// Defined in the test library alone: production code that calls it does not link.
Error InjectedError(std::int32_t number, std::string description);
}  // namespace testing

class Error : public std::runtime_error {
 public:
  std::int32_t number() const noexcept { return number_; }
  // The text a caller shows, what the runtime calls Err.Description.
  const std::string& description() const noexcept { return description_; }

 private:
  Error(std::int32_t number, std::string description);
  friend Error invalid_procedure_call(std::string_view description);
  friend Error overflow();
  friend Error subscript_out_of_range();
  friend Error type_mismatch(std::string_view description);
  friend Error file_not_found(std::string_view description);
  friend Error permission_denied(std::string_view description);
  friend Error path_file_access_error(std::string_view description);
  friend Error path_not_found(std::string_view description);
  friend Error object_not_set();
  friend Error cannot_create_object(std::string_view reason);
  friend Error server_unavailable(std::string_view reason);
  friend Error no_document();
  friend Error value_out_of_range();
  friend Error bookmark_not_found();
  friend Error object_deleted();
  friend Error bad_bookmark_name();
  friend Error variable_exists();
  friend Error missing_member();
  friend Error testing::InjectedError(std::int32_t number, std::string description);

  std::int32_t number_;
  std::string description_;
};

// The runtime's errors. Where a factory takes a description, an empty one gives the
// standard description and another replaces it, the number staying the same.

// 5 "Invalid procedure call or argument", or the given description with number 5.
Error invalid_procedure_call(std::string_view description = {});
// 6 "Overflow": a 16-bit count, index or position past its range, a value too large.
Error overflow();
// 9 "Subscript out of range": an index outside a table or collection.
Error subscript_out_of_range();
// 13 "Type mismatch": a value that cannot be converted to the type asked for.
Error type_mismatch(std::string_view description = {});
// 53 "File not found".
Error file_not_found(std::string_view description = {});
// 70 "Permission denied".
Error permission_denied(std::string_view description = {});
// 75 "Path/File access error": a file that cannot be read or written.
Error path_file_access_error(std::string_view description = {});
// 76 "Path not found".
Error path_not_found(std::string_view description = {});
// 91 "Object variable or With block variable not set": a reference that holds nothing.
Error object_not_set();
// 429 "ActiveX component can't create object": a class that is not registered, or a
// component that cannot give its object; with a reason, the reason follows in brackets.
Error cannot_create_object(std::string_view reason = {});
// 462 "The remote server machine does not exist or is unavailable": an automation server
// that has gone; with a reason, the reason follows in brackets.
Error server_unavailable(std::string_view reason = {});

// The word processor's own errors, which its object model raises and every host raises
// alike, so that a run's error report reads the same on each.

// 4248 "This command is not available because no document is open."
Error no_document();
// 4608 "Value out of range": a position outside the main text, or a start behind the end.
Error value_out_of_range();
// 5101 "This bookmark does not exist.": Selection.GoTo to a name no bookmark has.
Error bookmark_not_found();
// 5825 "Object has been deleted.": a bookmark or variable used after its Delete.
Error object_deleted();
// 5828 "Bad bookmark name.": an empty bookmark name.
Error bad_bookmark_name();
// 5903 "The variable name already exists.": Variables.Add with a name that is taken.
Error variable_exists();
// 5941 "The requested member of the collection does not exist.": a missing item, by index
// or by name.
Error missing_member();

}  // namespace vb
