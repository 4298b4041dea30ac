// The runtime's 16-bit signed Integer: counts, indexes, positions in texts, result codes
// and the placement mode. Every operation that would leave -32,768..32,767 raises
// vb::overflow() instead of wrapping.
#pragma once

#include <cstdint>
#include <limits>

#include "vb/error.h"

namespace vb {

// The value as a 16-bit Integer; raises overflow() when it does not fit.
constexpr std::int16_t to_integer(std::int64_t value) {
  if (value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max()) {
    throw overflow();
  }
  return static_cast<std::int16_t>(value);
}

// A 16-bit signed Integer with checked arithmetic.
class Integer {
 public:
  constexpr Integer() = default;
  constexpr Integer(std::int16_t value) : value_(value) {}  // NOLINT: the runtime widens freely

  // Raises overflow() when value does not fit.
  static constexpr Integer from(std::int64_t value) { return Integer(to_integer(value)); }

  constexpr std::int16_t value() const { return value_; }
  constexpr operator std::int16_t() const { return value_; }  // NOLINT

  constexpr Integer& operator+=(std::int64_t rhs) {
    value_ = to_integer(std::int64_t{value_} + rhs);
    return *this;
  }
  constexpr Integer& operator-=(std::int64_t rhs) {
    value_ = to_integer(std::int64_t{value_} - rhs);
    return *this;
  }
  constexpr Integer& operator++() { return *this += 1; }

 private:
  std::int16_t value_ = 0;
};

}  // namespace vb
