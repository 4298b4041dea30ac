// A test assertion for the system's one error type: that an action raises vb::Error with a
// given number and description. Header-only, for the test programs of every folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "vb/error.h"

namespace vb::testing {

// Succeeds when `action` raises vb::Error with exactly this number and description; fails,
// saying what happened instead, when it raises something else or returns normally.
template <typename Action>
::testing::AssertionResult RaisesError(Action&& action, std::int32_t number,
                                       std::string_view description) {
  try {
    action();
  } catch (const Error& error) {
    if (error.number() == number && error.description() == description) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "raised error " << error.number() << " «" << error.description() << "», expected "
           << number << " «" << description << "»";
  }
  return ::testing::AssertionFailure()
         << "returned normally, expected error " << number << " «" << description << "»";
}

}  // namespace vb::testing
