// A value of any type, as the runtime's Variant holds it: empty, a boolean, a number or a
// text. Used where a member takes "a value of any type".
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace vb {

using Variant = std::variant<std::monostate, bool, std::int16_t, std::int32_t, float, double,
                             std::string>;

// The value as text, as the runtime joins it into a text: empty gives "", booleans
// "True"/"False", numbers by CStr, texts as they are.
std::string CStr(const Variant& value);

}  // namespace vb
