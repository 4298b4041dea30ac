// The seeded amounts: splitmix64 picks every digit, so nothing depends on the standard
// library's distributions.
#include "bench/amount_set.h"

#include <utility>

namespace bench {
namespace {

class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e37'79b9'7f4a'7c15);
    z = (z ^ (z >> 30)) * 0xbf58'476d'1ce4'e5b9;
    z = (z ^ (z >> 27)) * 0x94d0'49bb'1331'11eb;
    return z ^ (z >> 31);
  }
  // A digit from `low` to 9.
  char digit(unsigned low) { return static_cast<char>('0' + low + next() % (10 - low)); }

 private:
  std::uint64_t state_;
};

}  // namespace

std::vector<std::string> AmountSet(std::size_t count, std::uint64_t seed) {
  SplitMix64 random(seed);
  std::vector<std::string> amounts;
  amounts.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t digits = 1 + i % 9;
    std::string amount;
    amount += random.digit(digits == 1 ? 0 : 1);
    for (std::size_t k = 1; k < digits; ++k) amount += random.digit(0);
    amount += '.';
    amount += random.digit(0);
    amount += random.digit(0);
    amounts.push_back(std::move(amount));
  }
  return amounts;
}

}  // namespace bench
