#pragma once
// For tests: an environment variable set, or removed, for the life of a guard, and put back
// as it was when the guard ends.

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace platform::testing {

class ScopedVariable {
 public:
  // Sets NAME to VALUE, or removes it when VALUE is empty.
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  ~ScopedVariable() { Set(old_); }

 private:
  void Set(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace platform::testing
