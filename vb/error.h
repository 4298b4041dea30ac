// The one error type of the system: a number and a description, as the automation
// runtime reports a failure. Everything that fails raises a vb::Error made by one of the
// factories below, so that each standard description is written once.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vb {

class Error : public std::runtime_error {
 public:
  Error(std::int32_t number, std::string description);

  std::int32_t number() const noexcept { return number_; }
  // The text a caller shows, what the runtime calls Err.Description.
  const std::string& description() const noexcept { return description_; }

 private:
  std::int32_t number_;
  std::string description_;
};

// 5 "Invalid procedure call or argument", or the given description with number 5.
Error invalid_procedure_call(std::string_view description = {});
// 6 "Overflow": a 16-bit count, index or position past its range, a value too large.
Error overflow();
// 9 "Subscript out of range": an index outside a table or collection.
Error subscript_out_of_range();
// 13 "Type mismatch": a value that cannot be converted to the type asked for.
Error type_mismatch();
// 91 "Object variable or With block variable not set": a reference that holds nothing.
Error object_not_set();
// 424 "Object required".
Error object_required();
// 429 "ActiveX component can't create object": a class that is not registered.
Error cannot_create_object();

}  // namespace vb
