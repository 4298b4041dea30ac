// The converter object's word tables: ONES_ARR with slots 0 to 20 and TENS_ARR with slots
// 2 to 9. An index outside a table raises vb::subscript_out_of_range(), never clamped.
// Beside them the words of every value 0 to 99, kept whole, and the mark that INIT_ARR has
// filled the tables, which lets a word engine copy a group's words from texts prebuilt from
// the same words instead of composing them from the tables for every amount.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// A text of at most kSlotBytes - 1 bytes in a slot of exactly kSlotBytes: the whole slot
// may be copied into a buffer with room behind its end, and the end then moved on by `size`.
template <std::size_t kSlotBytes>
struct SlotText {
  static constexpr std::size_t kMostBytes = kSlotBytes - 1;

  std::array<char, kMostBytes> bytes{};
  std::uint8_t size = 0;

  constexpr SlotText() = default;
  // `text` must be at most kMostBytes long.
  explicit constexpr SlotText(std::string_view text)
      : size(static_cast<std::uint8_t>(text.size())) {
    for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = text[i];
  }
  // Appends `text`; the result must be at most kMostBytes long.
  constexpr void append(std::string_view text) {
    for (const char c : text) bytes[size++] = c;
  }
  constexpr std::string_view view() const { return {bytes.data(), size}; }
};
// A word, a joiner or the words of a two-digit value.
using ShortText = SlotText<16>;
// The words of a whole group of up to three digits, or of a group with its joiner.
using GroupText = SlotText<32>;
static_assert(sizeof(ShortText) == 16);
static_assert(sizeof(GroupText) == 32);

struct WordTables {
  OnesTable ONES_ARR;
  TensTable TENS_ARR;
  // Set by INIT_ARR once the tables hold their words. Until then an engine composes the
  // words from the tables; once it is set an engine may write them from its own prebuilt
  // texts, made from the same words. Slots of the tables are changed only by INIT_ARR, so
  // the tables and the prebuilt texts never disagree.
  bool filled = false;
};

}  // namespace converter
