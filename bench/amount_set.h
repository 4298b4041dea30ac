// The fixed sets of amounts every engine benchmark converts: made by a seeded generator of
// its own, so the sets are the same on every machine and with every standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

inline constexpr std::uint64_t kAmountSeed = 0x4f52'5645'4c00'0001;
inline constexpr std::size_t kAmountCount = 1'000'000;

// `count` amounts in figures with two decimals («4071.38»), each with a digit count before
// the point drawn at random from `fewest` to `most`, so that no order of lengths repeats
// for a branch predictor to learn; no leading zero but for the one-digit amounts, whose
// digit may be 0.
std::vector<std::string> AmountSet(std::size_t count, std::size_t fewest, std::size_t most,
                                   std::uint64_t seed = kAmountSeed);

// How the figures of a written amount are grouped by commas.
enum class Commas { kIndian, kInternational };

// `count` amounts as users type them rather than as plain figures, one to nine digits
// before the point, each of one kind drawn at random: blanks in front, between the figures
// and behind («  12 345.60 »); the integer part grouped by commas the way of `commas`
// («1,23,456.78» or «123,456.78»; amounts below 1,000 take the blanks instead); three or four
// decimals («4071.385»), which make the engines ask whether to keep only two.
std::vector<std::string> WrittenAmountSet(std::size_t count, Commas commas,
                                          std::uint64_t seed = kAmountSeed);

// The amounts of a set as a program holding many texts has them: each in an allocation of
// its own, made in an order drawn at random, so that one amount after another in the set
// lies anywhere in memory. The set keeps the amounts' order and owns them.
class ScatteredSet {
 public:
  explicit ScatteredSet(const std::vector<std::string>& amounts, std::uint64_t seed = kAmountSeed);
  ScatteredSet(const ScatteredSet&) = delete;
  ScatteredSet& operator=(const ScatteredSet&) = delete;
  ~ScatteredSet();

  const std::vector<const std::string*>& amounts() const { return amounts_; }

 private:
  std::vector<const std::string*> amounts_;
};

}  // namespace bench
