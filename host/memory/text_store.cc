// The chunked main text: replacing a stretch rebuilds only the chunks it touches, and a
// search runs through the chunks in place.
#include "host/memory/text_store.h"

#include <algorithm>
#include <iterator>

namespace host::memory {

TextStore::TextStore(std::u32string_view text, std::size_t chunk)
    : chunk_(std::max<std::size_t>(chunk, 1)) {
  insert_chunks(0, text);
  reindex(0);
  size_ = text.size();
}

std::size_t TextStore::chunk_at(std::size_t position) const {
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), position);
  return static_cast<std::size_t>(std::distance(starts_.begin(), after)) - 1;
}

void TextStore::insert_chunks(std::size_t at, std::u32string_view text) {
  std::vector<std::u32string> pieces;
  for (std::size_t from = 0; from < text.size(); from += chunk_) {
    pieces.emplace_back(text.substr(from, chunk_));
  }
  chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(at),
                 std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end()));
}

void TextStore::reindex(std::size_t first) {
  starts_.resize(chunks_.size());
  for (std::size_t i = first; i < chunks_.size(); ++i) {
    starts_[i] = i == 0 ? 0 : starts_[i - 1] + chunks_[i - 1].size();
  }
}

std::u32string TextStore::Substr(std::size_t start, std::size_t length) const {
  std::u32string out;
  out.reserve(length);
  for (std::size_t i = length == 0 ? chunks_.size() : chunk_at(start);
       i < chunks_.size() && out.size() < length; ++i) {
    const std::size_t offset = start + out.size() - starts_[i];
    out.append(chunks_[i], offset, length - out.size());
  }
  return out;
}

std::size_t TextStore::Find(std::u32string_view needle, std::size_t from) const {
  if (needle.empty() || from >= size_ || size_ - from < needle.size()) return npos;
  const std::size_t reach = needle.size() - 1;  // how far a hit runs past its first character
  std::size_t local = from - starts_[chunk_at(from)];
  for (std::size_t i = chunk_at(from); i < chunks_.size(); ++i, local = 0) {
    const std::u32string& chunk = chunks_[i];
    const std::size_t inside = std::u32string_view(chunk).find(needle, local);
    if (inside != npos) return starts_[i] + inside;
    // A hit that starts in this chunk's last characters and runs on into the next ones.
    const std::size_t next = starts_[i] + chunk.size();
    if (reach == 0 || next == size_) continue;
    const std::size_t tail = std::max(local, chunk.size() > reach ? chunk.size() - reach : 0);
    const std::u32string window = chunk.substr(tail) + Substr(next, std::min(reach, size_ - next));
    const std::size_t across = window.find(needle);
    if (across != npos) return starts_[i] + tail + across;
  }
  return npos;
}

void TextStore::Replace(std::size_t start, std::size_t end, std::u32string_view text) {
  std::size_t first = 0;
  std::u32string merged(text);
  if (!chunks_.empty()) {
    first = chunk_at(start);
    const std::size_t last = chunk_at(end);
    merged = chunks_[first].substr(0, start - starts_[first]) + merged +
             chunks_[last].substr(end - starts_[last]);
    chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(first),
                  chunks_.begin() + static_cast<std::ptrdiff_t>(last) + 1);
  }
  insert_chunks(first, merged);
  reindex(first);
  size_ = size_ - (end - start) + text.size();
}

}  // namespace host::memory
