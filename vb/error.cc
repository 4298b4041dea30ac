// The standard errors of the runtime, each description written once.
#include "vb/error.h"

#include <utility>

namespace vb {

Error::Error(std::int32_t number, std::string description)
    : std::runtime_error(description), number_(number), description_(std::move(description)) {}

namespace {

// The standard description, or the one given in its place.
std::string described(std::string_view standard, std::string_view description) {
  return std::string(description.empty() ? standard : description);
}

// The standard description, with the reason in brackets behind it when there is one.
std::string with_reason(std::string_view standard, std::string_view reason) {
  std::string text(standard);
  if (!reason.empty()) text.append(" (").append(reason).append(")");
  return text;
}

}  // namespace

Error invalid_procedure_call(std::string_view description) {
  return Error(5, described("Invalid procedure call or argument", description));
}
Error overflow() { return Error(6, "Overflow"); }
Error subscript_out_of_range() { return Error(9, "Subscript out of range"); }
Error type_mismatch(std::string_view description) {
  return Error(13, described("Type mismatch", description));
}
Error file_not_found(std::string_view description) {
  return Error(53, described("File not found", description));
}
Error permission_denied(std::string_view description) {
  return Error(70, described("Permission denied", description));
}
Error path_file_access_error(std::string_view description) {
  return Error(75, described("Path/File access error", description));
}
Error path_not_found(std::string_view description) {
  return Error(76, described("Path not found", description));
}
Error object_not_set() { return Error(91, "Object variable or With block variable not set"); }
Error cannot_create_object(std::string_view reason) {
  return Error(429, with_reason("ActiveX component can't create object", reason));
}
Error server_unavailable(std::string_view reason) {
  return Error(462,
               with_reason("The remote server machine does not exist or is unavailable", reason));
}

Error no_document() {
  return Error(4248, "This command is not available because no document is open.");
}
Error value_out_of_range() { return Error(4608, "Value out of range"); }
Error bookmark_not_found() { return Error(5101, "This bookmark does not exist."); }
Error object_deleted() { return Error(5825, "Object has been deleted."); }
Error bad_bookmark_name() { return Error(5828, "Bad bookmark name."); }
Error variable_exists() { return Error(5903, "The variable name already exists."); }
Error missing_member() {
  return Error(5941, "The requested member of the collection does not exist.");
}

}  // namespace vb
