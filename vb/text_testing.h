// How tests and fuzz checks show a text in a message: between «», so that blanks at its
// ends can be seen. Header-only, for test programs.
#pragma once

#include <string>
#include <string_view>

namespace vb::testing {

inline std::string Delimited(std::string_view text) { return "«" + std::string(text) + "»"; }

}  // namespace vb::testing
