// Many amounts that a program holds each in a text of its own, anywhere in memory, taken one
// after another while the texts of those a few places on are fetched. Taken one at a time,
// each amount costs a wait for memory or two (its text object, then the figures it points
// to) before its words can be written, and the words of the one before cannot hide that
// wait; fetched ahead, those waits overlap with the words being written.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace words_common {

// How many places ahead a text object is fetched, and how many its figures are (by then the
// object is there to say where they lie).
inline constexpr std::size_t kObjectsAhead = 16;
inline constexpr std::size_t kFiguresAhead = 8;

// Calls `each(amount)` for every amount, in order.
template <class Each>
void EachReadAhead(std::span<const std::string* const> amounts, Each&& each) {
  const std::size_t n = amounts.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kObjectsAhead < n) __builtin_prefetch(amounts[i + kObjectsAhead]);
    if (i + kFiguresAhead < n) __builtin_prefetch(amounts[i + kFiguresAhead]->data());
    each(*amounts[i]);
  }
}

}  // namespace words_common
