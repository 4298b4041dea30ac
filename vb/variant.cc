// A Variant joined into a text, as the runtime converts any value to a String.
#include "vb/variant.h"

#include <type_traits>

#include "vb/conversion.h"

namespace vb {

std::string CStr(const Variant& value) {
  return std::visit(
      [](const auto& held) -> std::string {
        using Held = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<Held, std::monostate>) {
          return std::string();
        } else if constexpr (std::is_same_v<Held, bool>) {
          return held ? "True" : "False";
        } else if constexpr (std::is_same_v<Held, std::string>) {
          return held;
        } else if constexpr (std::is_integral_v<Held>) {
          return std::to_string(held);
        } else {
          return CStr(held);
        }
      },
      value);
}

}  // namespace vb
