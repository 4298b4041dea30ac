// The converter object's word tables: ONES_ARR with slots 0 to 20 and TENS_ARR with slots
// 2 to 9, the words INIT_ARR fills them with, and the mark that it has filled them. An
// index outside a table raises vb::subscript_out_of_range(), never clamped. Everyone reads
// the tables; only Fill, which is INIT_ARR's work in both engines, writes them, so the
// engines' texts prebuilt from the same words (words_common/word_texts.h) never disagree
// with them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vb/error.h"

namespace words_common {

class WordTables;
namespace testing {
struct WordTablesAccess;
}

template <std::int64_t Lo, std::int64_t Hi>
class TextTable {
 public:
  const std::string& operator[](std::int64_t index) const { return slots_[slot(index)]; }

 private:
  friend class WordTables;
  friend struct testing::WordTablesAccess;

  std::string& at(std::int64_t index) { return slots_[slot(index)]; }
  static std::size_t slot(std::int64_t index) {
    if (index < Lo || index > Hi) throw vb::subscript_out_of_range();
    return static_cast<std::size_t>(index - Lo);
  }
  std::array<std::string, static_cast<std::size_t>(Hi - Lo + 1)> slots_{};
};

using OnesTable = TextTable<0, 20>;
using TensTable = TextTable<2, 9>;

// The words INIT_ARR stores, in lower case: TENS_ARR slots 2 to 9 and ONES_ARR slots 0 to
// 19 (slot 0 the single blank).
inline constexpr std::array<std::string_view, 8> kTensWords = {
    "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
inline constexpr std::array<std::string_view, 20> kOnesWords = {
    " ",        "one",     "two",     "three",     "four",     "five",    "six",
    "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",  "thirteen",
    "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};

class WordTables {
 public:
  const OnesTable& ONES_ARR() const { return ones_; }
  const TensTable& TENS_ARR() const { return tens_; }
  // Set once Fill has run. Until then an engine composes the words from the tables; once
  // it is set an engine may write them from its own prebuilt texts.
  bool filled() const { return filled_; }

  // INIT_ARR: stores kTensWords and kOnesWords in their slots and marks the tables filled.
  // Slot 20 of ONES_ARR is left as it is. Tables marked filled hold these words already,
  // since nothing else writes them, and are left as they are.
  void Fill() {
    if (filled_) return;
    for (std::int64_t slot = 2; slot <= 9; ++slot) {
      tens_.at(slot).assign(kTensWords[static_cast<std::size_t>(slot - 2)]);
    }
    for (std::int64_t slot = 0; slot <= 19; ++slot) {
      ones_.at(slot).assign(kOnesWords[static_cast<std::size_t>(slot)]);
    }
    filled_ = true;
  }

 private:
  friend struct testing::WordTablesAccess;

  OnesTable ones_;
  TensTable tens_;
  bool filled_ = false;
};

}  // namespace words_common
