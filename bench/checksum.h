// A checksum of the words of a whole set of amounts, so that a benchmark row can show that
// it gave the same words as another way: FNV-1a over the bytes of each conversion's words,
// each followed by a byte that no words hold, in the order of the set.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace bench {

class WordsSum {
 public:
  void Add(std::string_view words) {
    for (const char c : words) mix(static_cast<unsigned char>(c));
    mix(0xff);
  }
  std::uint64_t value() const { return value_; }

 private:
  void mix(unsigned char byte) { value_ = (value_ ^ byte) * 0x0000'0100'0000'01b3; }
  std::uint64_t value_ = 0xcbf2'9ce4'8422'2325;
};

// An amount of a set: held in the set itself, or one of its own allocation.
inline const std::string& AmountOf(const std::string& amount) { return amount; }
inline const std::string& AmountOf(const std::string* amount) { return *amount; }

// The sum of `convert`'s words over `amounts`, in their order; `convert` gives each
// amount's words as a text or a view of one.
template <class Amount, class Convert>
std::uint64_t Checksum(std::span<const Amount> amounts, Convert&& convert) {
  WordsSum sum;
  for (const Amount& amount : amounts) {
    const auto& words = convert(AmountOf(amount));
    sum.Add(std::string_view(words));
  }
  return sum.value();
}

// The sum of the lines of a program's output, each without its line feed, as if each were
// one conversion's words.
inline std::uint64_t LinesChecksum(std::string_view output) {
  WordsSum sum;
  while (!output.empty()) {
    const std::size_t end = output.find('\n');
    sum.Add(output.substr(0, end));
    if (end == std::string_view::npos) break;
    output.remove_prefix(end + 1);
  }
  return sum.value();
}

}  // namespace bench
