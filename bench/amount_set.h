// The fixed set of amounts every engine benchmark converts: made by a seeded generator of
// its own, so the set is the same on every machine and with every standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

inline constexpr std::uint64_t kAmountSeed = 0x4f52'5645'4c00'0001;
inline constexpr std::size_t kAmountCount = 1'000'000;

// `count` amounts in figures with two decimals («4071.38»): digit counts 1 to 9 before the
// point in turn, so each count has a ninth of the set; no leading zero but for the one-digit
// amounts, whose digit may be 0.
std::vector<std::string> AmountSet(std::size_t count = kAmountCount,
                                   std::uint64_t seed = kAmountSeed);

}  // namespace bench
