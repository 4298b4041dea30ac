// The main text of the in-memory document as code points, kept in chunks of bounded size in
// a weighted sequence (each weighing its length), so that an edit costs the size of the
// chunks it touches and O(log n) for n chunks rather than the length of the text, and a
// search reads the text where it lies, copying only the few characters around a chunk
// boundary.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host/memory/weighted_sequence.h"

namespace host::memory {

class TextStore {
 public:
  static constexpr std::size_t kDefaultChunk = 4096;

  // A store holding `text`, in chunks of at most `chunk` code points (at least 1).
  explicit TextStore(std::u32string_view text = {}, std::size_t chunk = kDefaultChunk);

  std::size_t size() const { return size_; }
  // The code points from `start` on, `length` of them; both must lie in the text.
  std::u32string Substr(std::size_t start, std::size_t length) const;
  // The first occurrence of `needle` (not empty) that starts at or behind `from`, or npos.
  std::size_t Find(std::u32string_view needle, std::size_t from) const;
  // The code points from `start` to `end` (exclusive, start <= end <= size()) become `text`.
  void Replace(std::size_t start, std::size_t end, std::u32string_view text);

  static constexpr std::size_t npos = std::u32string_view::npos;

 private:
  using Chunks = WeightedSequence<std::u32string>;  // none empty

  // The chunk that holds `position`; the end of the text belongs to the last chunk.
  Chunks::Handle chunk_at(std::size_t position) const;
  // Cuts `text` into chunks inserted before chunk `at` (at the end for kEnd).
  void insert_chunks(Chunks::Handle at, std::u32string_view text);

  std::size_t chunk_;
  Chunks chunks_;
  std::size_t size_ = 0;
};

}  // namespace host::memory
