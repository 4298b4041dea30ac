// The main text of the in-memory document as code points, kept in chunks of bounded size in
// a weighted sequence (each weighing its length), so that an edit costs the size of the
// chunks it touches and O(log n) for n chunks rather than the length of the text, and a
// search reads the text where it lies, copying only the few characters around a chunk
// boundary. A chunk whose code points all lie below U+0100 (every chunk of a text in a
// Latin script, the usual case) holds a byte for each, any other four bytes, so that the
// usual text costs about a byte a character.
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
  // A store holding the UTF-8 text `text` as DecodeUtf8 (code_points.h) reads it, decoded a
  // little at a time, so that the code points are never held whole beside the chunks.
  static TextStore FromUtf8(std::string_view text, std::size_t chunk = kDefaultChunk);

  std::size_t size() const { return size_; }
  // The code points from `start` on, `length` of them; both must lie in the text.
  std::u32string Substr(std::size_t start, std::size_t length) const;
  // The first occurrence of `needle` (not empty) that starts at or behind `from`, or npos.
  std::size_t Find(std::u32string_view needle, std::size_t from) const;
  // The code points from `start` to `end` (exclusive, start <= end <= size()) become `text`.
  void Replace(std::size_t start, std::size_t end, std::u32string_view text);
  // Adds `text` at the end, filling the last chunk first: a text is built a piece at a time,
  // each costing its own length. AppendUtf8 adds a UTF-8 text as DecodeUtf8 reads it, decoded
  // a little at a time.
  void Append(std::u32string_view text);
  void AppendUtf8(std::string_view text);

  static constexpr std::size_t npos = std::u32string_view::npos;

 private:
  // One chunk: narrow (a byte a code point) while every code point is below U+0100, else
  // wide.
  class Chunk {
   public:
    Chunk() noexcept = default;
    explicit Chunk(std::u32string_view text);
    std::size_t size() const { return wide_ ? wide_text_.size() : narrow_.size(); }
    // Appends to `out` the code points from `offset` on, at most `count` of them.
    void AppendTo(std::u32string& out, std::size_t offset, std::size_t count) const;
    std::u32string Wide() const;
    void Append(std::u32string_view text);
    // The first occurrence of `needle` at or behind `from` inside the chunk, or npos.
    std::size_t Find(std::u32string_view needle, std::size_t from) const;

   private:
    std::string narrow_;
    std::u32string wide_text_;
    bool wide_ = false;
  };
  using Chunks = WeightedSequence<Chunk>;  // none empty

  // The chunk that holds `position`; the end of the text belongs to the last chunk.
  Chunks::Handle chunk_at(std::size_t position) const;
  // Cuts `text` into chunks inserted before chunk `at` (at the end for kEnd).
  void insert_chunks(Chunks::Handle at, std::u32string_view text);

  std::size_t chunk_;
  Chunks chunks_;
  std::size_t size_ = 0;
};

}  // namespace host::memory
