// The errors tests inject: any number, any description.
#include "vb/error_testing.h"

#include <utility>

namespace vb::testing {

Error InjectedError(std::int32_t number, std::string description) {
  return Error(number, std::move(description));
}

}  // namespace vb::testing
