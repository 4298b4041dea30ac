// Gates with a fixed answer: allowed or refused by a given code, or failing with an error.
#include <utility>

#include "converter/gate.h"

namespace converter {
namespace {

class FixedGate final : public automation::_OS_GUARD {
 public:
  explicit FixedGate(std::int16_t code) : code_(code) {}
  std::int16_t OS_ALLOW() override { return code_; }

 private:
  std::int16_t code_;
};

class FailingGate final : public automation::_OS_GUARD {
 public:
  explicit FailingGate(vb::Error error) : error_(std::move(error)) {}
  std::int16_t OS_ALLOW() override { throw error_; }

 private:
  vb::Error error_;
};

}  // namespace

std::shared_ptr<automation::_OS_GUARD> NewFixedGate(std::int16_t code) {
  return std::make_shared<FixedGate>(code);
}

std::shared_ptr<automation::_OS_GUARD> NewFailingGate(vb::Error error) {
  return std::make_shared<FailingGate>(std::move(error));
}

}  // namespace converter
