// The chunked main text: replacing a stretch rebuilds only the chunks it touches, and a
// search runs through the chunks in place.
#include "host/memory/text_store.h"

#include <algorithm>

namespace host::memory {

TextStore::TextStore(std::u32string_view text, std::size_t chunk)
    : chunk_(std::max<std::size_t>(chunk, 1)) {
  insert_chunks(Chunks::kEnd, text);
  size_ = text.size();
}

TextStore::Chunks::Handle TextStore::chunk_at(std::size_t position) const {
  const Chunks::Handle found = chunks_.Find(static_cast<std::int64_t>(position));
  return found == Chunks::kEnd ? chunks_.Last() : found;
}

void TextStore::insert_chunks(Chunks::Handle at, std::u32string_view text) {
  // Pieces of equal size, so that an edit that follows one has room to grow it in place.
  const std::size_t count = (text.size() + chunk_ - 1) / chunk_;
  for (std::size_t i = 0, from = 0; i < count; ++i) {
    const std::size_t to = text.size() * (i + 1) / count;
    chunks_.Insert(at, std::u32string(text.substr(from, to - from)),
                   static_cast<std::int64_t>(to - from));
    from = to;
  }
}

std::u32string TextStore::Substr(std::size_t start, std::size_t length) const {
  std::u32string out;
  out.reserve(length);
  if (length == 0) return out;
  Chunks::Handle chunk = chunk_at(start);
  std::size_t offset = start - static_cast<std::size_t>(chunks_.Offset(chunk));
  for (; chunk != Chunks::kEnd && out.size() < length; chunk = chunks_.Next(chunk), offset = 0) {
    out.append(chunks_[chunk], offset, length - out.size());
  }
  return out;
}

std::size_t TextStore::Find(std::u32string_view needle, std::size_t from) const {
  if (needle.empty() || from >= size_ || size_ - from < needle.size()) return npos;
  const std::size_t reach = needle.size() - 1;  // how far a hit runs past its first character
  Chunks::Handle chunk = chunk_at(from);
  auto chunk_start = static_cast<std::size_t>(chunks_.Offset(chunk));
  std::size_t local = from - chunk_start;
  for (; chunk != Chunks::kEnd; chunk = chunks_.Next(chunk), local = 0) {
    const std::u32string& text = chunks_[chunk];
    const std::size_t inside = std::u32string_view(text).find(needle, local);
    if (inside != npos) return chunk_start + inside;
    // A hit that starts in this chunk's last characters and runs on into the next ones.
    const std::size_t next = chunk_start + text.size();
    if (reach != 0 && next != size_) {
      const std::size_t tail = std::max(local, text.size() > reach ? text.size() - reach : 0);
      const std::u32string window = text.substr(tail) + Substr(next, std::min(reach, size_ - next));
      const std::size_t across = window.find(needle);
      if (across != npos) return chunk_start + tail + across;
    }
    chunk_start = next;
  }
  return npos;
}

void TextStore::Replace(std::size_t start, std::size_t end, std::u32string_view text) {
  if (chunks_.size() == 0) {
    insert_chunks(Chunks::kEnd, text);
  } else {
    const Chunks::Handle first = chunk_at(start);
    const Chunks::Handle last = chunk_at(end);
    const auto first_start = static_cast<std::size_t>(chunks_.Offset(first));
    std::u32string& chunk = chunks_[first];
    if (first == last && chunk.size() - (end - start) + text.size() <= chunk_ &&
        chunk.size() != end - start) {
      // The chunk stays within its bounds and keeps a character: edited in place.
      chunk.replace(start - first_start, end - start, text);
      chunks_.SetWeight(first, static_cast<std::int64_t>(chunk.size()));
      size_ = size_ - (end - start) + text.size();
      return;
    }
    const auto last_start = static_cast<std::size_t>(chunks_.Offset(last));
    const std::u32string merged = chunk.substr(0, start - first_start) + std::u32string(text) +
                                  chunks_[last].substr(end - last_start);
    const Chunks::Handle behind = chunks_.Next(last);
    for (Chunks::Handle gone = first; gone != behind;) {
      const Chunks::Handle next = chunks_.Next(gone);
      chunks_.Erase(gone);
      gone = next;
    }
    insert_chunks(behind, merged);
  }
  size_ = size_ - (end - start) + text.size();
}

}  // namespace host::memory
