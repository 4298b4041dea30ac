// The seeded amounts: splitmix64 draws every length, kind and digit, so nothing depends on
// the standard library's distributions.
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
  // A number from `low` to `high`.
  std::size_t between(std::size_t low, std::size_t high) { return low + next() % (high - low + 1); }
  // A digit from `low` to 9.
  char digit(unsigned low) { return static_cast<char>('0' + between(low, 9)); }

 private:
  std::uint64_t state_;
};

// `digits` figures, the first not 0 unless it is the only one.
std::string Figures(SplitMix64& random, std::size_t digits) {
  std::string figures;
  figures += random.digit(digits == 1 ? 0 : 1);
  for (std::size_t k = 1; k < digits; ++k) figures += random.digit(0);
  return figures;
}

std::string Decimals(SplitMix64& random, std::size_t count) {
  std::string decimals = ".";
  for (std::size_t k = 0; k < count; ++k) decimals += random.digit(0);
  return decimals;
}

// The figures with a comma before each group: the last group of three, and before it
// groups of two (Indian) or three (international).
std::string Grouped(const std::string& figures, Commas commas) {
  const std::size_t middle = commas == Commas::kIndian ? 2 : 3;
  std::string grouped = figures.substr(figures.size() - 3);
  for (std::size_t end = figures.size() - 3; end > 0;) {
    const std::size_t start = end > middle ? end - middle : 0;
    grouped = figures.substr(start, end - start) + "," + grouped;
    end = start;
  }
  return grouped;
}

std::string Blanked(SplitMix64& random, const std::string& figures) {
  std::string blanked(random.between(1, 3), ' ');
  const std::size_t cut = random.between(1, figures.size());
  blanked += figures.substr(0, cut);
  blanked += ' ';
  blanked += figures.substr(cut);
  return blanked;
}

}  // namespace

std::vector<std::string> AmountSet(std::size_t count, std::size_t fewest, std::size_t most,
                                   std::uint64_t seed) {
  SplitMix64 random(seed);
  std::vector<std::string> amounts;
  amounts.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    amounts.push_back(Figures(random, random.between(fewest, most)) + Decimals(random, 2));
  }
  return amounts;
}

std::vector<std::string> WrittenAmountSet(std::size_t count, Commas commas, std::uint64_t seed) {
  SplitMix64 random(seed);
  std::vector<std::string> amounts;
  amounts.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string figures = Figures(random, random.between(1, 9));
    std::string amount;
    switch (random.between(0, 2)) {
      case 0:
        amount = figures.size() > 3 ? Grouped(figures, commas) + Decimals(random, 2)
                                    : Blanked(random, figures) + Decimals(random, 2) + " ";
        break;
      case 1:
        amount = Blanked(random, figures) + Decimals(random, 2) + " ";
        break;
      default:
        amount = figures + Decimals(random, random.between(3, 4));
        break;
    }
    amounts.push_back(std::move(amount));
  }
  return amounts;
}

ScatteredSet::ScatteredSet(const std::vector<std::string>& amounts, std::uint64_t seed)
    : amounts_(amounts.size()) {
  // The places of the set in a shuffled order (Fisher-Yates with the set's own generator),
  // each amount allocated when its place comes.
  std::vector<std::size_t> order(amounts.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  SplitMix64 random(seed ^ 0x5ca7'7e2e'd000'0001);
  for (std::size_t i = order.size(); i > 1; --i)
    std::swap(order[i - 1], order[random.between(0, i - 1)]);
  for (const std::size_t place : order) amounts_[place] = new std::string(amounts[place]);
}

ScatteredSet::~ScatteredSet() {
  for (const std::string* amount : amounts_) delete amount;
}

}  // namespace bench
