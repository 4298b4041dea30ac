// The standard errors of the runtime, each description written once.
#include "vb/error.h"

#include <utility>

namespace vb {

Error::Error(std::int32_t number, std::string description)
    : std::runtime_error(description), number_(number), description_(std::move(description)) {}

Error invalid_procedure_call(std::string_view description) {
  return Error(
      5, description.empty() ? "Invalid procedure call or argument" : std::string(description));
}
Error overflow() { return Error(6, "Overflow"); }
Error subscript_out_of_range() { return Error(9, "Subscript out of range"); }
Error type_mismatch() { return Error(13, "Type mismatch"); }
Error object_not_set() { return Error(91, "Object variable or With block variable not set"); }
Error object_required() { return Error(424, "Object required"); }
Error cannot_create_object() { return Error(429, "ActiveX component can't create object"); }

}  // namespace vb
