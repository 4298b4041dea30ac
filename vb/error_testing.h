// For the tests of every folder: an assertion that an action raises vb::Error with a given
// number and description, and an error of any number for a fake to raise. The assertion is
// header-only; InjectedError is in the test library orvel_vb_testing.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "vb/error.h"

namespace vb::testing {

// A failure of any number and description, as a component or a system service outside
// Orvel may raise one (424 "Object required", 57 "Device I/O error", an automation
// server's own), for a fake to raise in a test. Declared in vb/error.h, as the error's friend.
Error InjectedError(std::int32_t number, std::string description);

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
