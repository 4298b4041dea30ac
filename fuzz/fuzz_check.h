// What the fuzz targets share: a check that stops the run with the input's story when a
// property fails, so that libFuzzer records the input as a crash, and the errors that an
// operation is allowed to raise.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include "vb/error.h"
#include "vb/text_testing.h"

namespace fuzz {

// Stops the process when `holds` is false, naming the property.
inline void Check(bool holds, std::string_view property, std::string_view detail = {}) {
  if (holds) return;
  std::fprintf(stderr, "property failed: %.*s\n%.*s\n", static_cast<int>(property.size()),
               property.data(), static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// Stops the process unless `error` has one of the allowed numbers.
inline void CheckAllowed(const vb::Error& error, std::initializer_list<std::int32_t> numbers,
                         std::string_view operation) {
  for (const std::int32_t number : numbers) {
    if (error.number() == number) return;
  }
  Check(false, operation,
        "raised error " + std::to_string(error.number()) + ": " + error.description());
}

using vb::testing::Delimited;

}  // namespace fuzz
