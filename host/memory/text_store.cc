// The chunked main text: replacing a stretch rebuilds only the chunks it touches, and a
// search runs through the chunks in place.
#include "host/memory/text_store.h"

#include <algorithm>

#include "host/memory/code_points.h"

namespace host::memory {

TextStore::Chunk::Chunk(std::u32string_view text)
    : wide_(std::any_of(text.begin(), text.end(), [](char32_t c) { return c > 0xFF; })) {
  if (wide_) {
    wide_text_ = text;
  } else {
    narrow_.resize(text.size());
    std::transform(text.begin(), text.end(), narrow_.begin(),
                   [](char32_t c) { return static_cast<char>(static_cast<unsigned char>(c)); });
  }
}

void TextStore::Chunk::AppendTo(std::u32string& out, std::size_t offset, std::size_t count) const {
  if (wide_) {
    out.append(wide_text_, offset, count);
    return;
  }
  const std::string_view part = std::string_view(narrow_).substr(offset, count);
  for (const char c : part) out += static_cast<char32_t>(static_cast<unsigned char>(c));
}

std::u32string TextStore::Chunk::Wide() const {
  std::u32string out;
  out.reserve(size());
  AppendTo(out, 0, size());
  return out;
}

void TextStore::Chunk::Append(std::u32string_view text) {
  if (!wide_ && std::any_of(text.begin(), text.end(), [](char32_t c) { return c > 0xFF; })) {
    wide_text_ = Wide();
    narrow_ = std::string();
    wide_ = true;
  }
  if (wide_) {
    wide_text_ += text;
  } else {
    for (const char32_t c : text) narrow_ += static_cast<char>(static_cast<unsigned char>(c));
  }
}

std::size_t TextStore::Chunk::Find(std::u32string_view needle, std::size_t from) const {
  if (wide_) return std::u32string_view(wide_text_).find(needle, from);
  std::string narrow_needle;
  narrow_needle.reserve(needle.size());
  for (const char32_t c : needle) {
    if (c > 0xFF) return npos;  // a narrow chunk holds no such character
    narrow_needle += static_cast<char>(static_cast<unsigned char>(c));
  }
  return std::string_view(narrow_).find(narrow_needle, from);
}

TextStore::TextStore(std::u32string_view text, std::size_t chunk)
    : chunk_(std::max<std::size_t>(chunk, 1)) {
  insert_chunks(Chunks::kEnd, text);
  size_ = text.size();
}

TextStore TextStore::FromUtf8(std::string_view text, std::size_t chunk) {
  TextStore store({}, chunk);
  store.AppendUtf8(text);
  return store;
}

void TextStore::AppendUtf8(std::string_view text) {
  // Slices of the bytes cut ahead of a byte that no UTF-8 sequence continues with (or past
  // the longest sequence), so that each decodes as it does within the whole.
  constexpr std::size_t kSlice = 1 << 16;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t to = std::min(text.size(), from + kSlice);
    while (to < text.size() && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80 &&
           to - from < kSlice + 4) {
      ++to;
    }
    Append(DecodeUtf8(text.substr(from, to - from)));
    from = to;
  }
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
    chunks_.Insert(at, Chunk(text.substr(from, to - from)), static_cast<std::int64_t>(to - from));
    from = to;
  }
}

void TextStore::Append(std::u32string_view text) {
  if (text.empty()) return;
  const Chunks::Handle last = chunks_.Last();
  if (last != Chunks::kEnd && chunks_[last].size() < chunk_) {
    const std::size_t taken = std::min(chunk_ - chunks_[last].size(), text.size());
    chunks_[last].Append(text.substr(0, taken));
    chunks_.SetWeight(last, static_cast<std::int64_t>(chunks_[last].size()));
    size_ += taken;
    text.remove_prefix(taken);
  }
  for (; !text.empty(); text.remove_prefix(std::min(chunk_, text.size()))) {
    const std::u32string_view part = text.substr(0, chunk_);
    chunks_.Insert(Chunks::kEnd, Chunk(part), static_cast<std::int64_t>(part.size()));
    size_ += part.size();
  }
}

std::u32string TextStore::Substr(std::size_t start, std::size_t length) const {
  std::u32string out;
  out.reserve(length);
  if (length == 0) return out;
  Chunks::Handle chunk = chunk_at(start);
  std::size_t offset = start - static_cast<std::size_t>(chunks_.Offset(chunk));
  for (; chunk != Chunks::kEnd && out.size() < length; chunk = chunks_.Next(chunk), offset = 0) {
    chunks_[chunk].AppendTo(out, offset, length - out.size());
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
    const Chunk& text = chunks_[chunk];
    const std::size_t inside = text.Find(needle, local);
    if (inside != npos) return chunk_start + inside;
    // A hit that starts in this chunk's last characters and runs on into the next ones.
    const std::size_t next = chunk_start + text.size();
    if (reach != 0 && next != size_) {
      const std::size_t tail = std::max(local, text.size() > reach ? text.size() - reach : 0);
      std::u32string window;
      text.AppendTo(window, tail, text.size() - tail);
      window += Substr(next, std::min(reach, size_ - next));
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
    const std::size_t first_size = chunks_[first].size();
    if (first == last && first_size - (end - start) + text.size() <= chunk_ &&
        first_size != end - start) {
      // The chunk stays within its bounds and keeps a character: rebuilt alone.
      std::u32string chunk = chunks_[first].Wide();
      chunk.replace(start - first_start, end - start, text);
      chunks_[first] = Chunk(chunk);
      chunks_.SetWeight(first, static_cast<std::int64_t>(chunk.size()));
      size_ = size_ - (end - start) + text.size();
      return;
    }
    const auto last_start = static_cast<std::size_t>(chunks_.Offset(last));
    std::u32string merged;
    chunks_[first].AppendTo(merged, 0, start - first_start);
    merged += text;
    chunks_[last].AppendTo(merged, end - last_start, npos);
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
