// The converter object's word tables: ONES_ARR with slots 0 to 20 and TENS_ARR with slots
// 2 to 9. An index outside a table raises vb::subscript_out_of_range(), never clamped.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "vb/error.h"

namespace converter {

template <std::int64_t Lo, std::int64_t Hi>
class TextTable {
 public:
  std::string& operator[](std::int64_t index) { return slots_[slot(index)]; }
  const std::string& operator[](std::int64_t index) const { return slots_[slot(index)]; }

 private:
  static std::size_t slot(std::int64_t index) {
    if (index < Lo || index > Hi) throw vb::subscript_out_of_range();
    return static_cast<std::size_t>(index - Lo);
  }
  std::array<std::string, static_cast<std::size_t>(Hi - Lo + 1)> slots_{};
};

using OnesTable = TextTable<0, 20>;
using TensTable = TextTable<2, 9>;

struct WordTables {
  OnesTable ONES_ARR;
  TensTable TENS_ARR;
};

}  // namespace converter
