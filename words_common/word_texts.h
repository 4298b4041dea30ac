// The texts the two word engines put their words together from: Phrase, a few views read
// as one text; texts in slots of fixed size; the words of 0 to 99 prebuilt from the words
// INIT_ARR stores; and WordsBuffer, where the words of a plain amount are copied together.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "words_common/word_tables.h"

namespace words_common {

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

// Words as up to three texts that read as one when appended in order, so that groups can be
// worked out before anything is joined without building a text for each. The texts are
// views of the word tables and of constants: valid while the tables are not refilled.
struct Phrase {
  std::string_view head;
  std::string_view gap;
  std::string_view tail;

  bool empty() const { return head.empty() && gap.empty() && tail.empty(); }
  void append_to(std::string& out) const {
    out.append(head);
    if (!gap.empty()) out.append(gap);
    if (!tail.empty()) out.append(tail);
  }
};

// The words of 0 to 99 that TWO_DIGITS composes from the words INIT_ARR stores: the units
// word below 20 (the single blank for 0), otherwise the tens word and, unless the last digit
// is 0, a blank and the units word.
constexpr std::array<ShortText, 100> TwoDigitTexts() {
  std::array<ShortText, 100> texts;
  for (std::size_t value = 0; value < texts.size(); ++value) {
    ShortText& text = texts[value];
    if (value < 20) {
      text.append(kOnesWords[value]);
      continue;
    }
    text.append(kTensWords[value / 10 - 2]);
    if (value % 10 != 0) {
      text.append(" ");
      text.append(kOnesWords[value % 10]);
    }
  }
  return texts;
}
inline constexpr std::array<ShortText, 100> kTwoDigitTexts = TwoDigitTexts();

// Copies n bytes in blocks of fixed size, the last ones overlapping, since the texts the
// words are made of are short and a call to copy them would cost more than the copying.
inline void CopyShortText(char* to, const char* from, std::size_t n) {
  if (n >= 16) {
    for (std::size_t i = 0; i + 16 < n; i += 16) std::memcpy(to + i, from + i, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

// The words of a plain amount, put together in storage of fixed size or in a text's own
// bytes: a text from a table or a joiner is copied as its whole slot, which the room behind
// the end allows. The storage is not part of the buffer, so that its end can stay in a
// register while texts are copied into the storage.
class WordsBuffer {
 public:
  // The most bytes a unit text (or the tail of finished words) may have for the words to go
  // through this buffer.
  static constexpr std::size_t kMostUnitBytes = 64;
  // The room for the words themselves; each engine checks that its longest words fit.
  static constexpr std::size_t kMostWordsBytes = 384;
  // The words, the two units, a blank before each, the tail, and the spare slot behind the
  // last text.
  using Storage = std::array<char, kMostWordsBytes + 3 * kMostUnitBytes + 2 + sizeof(GroupText)>;

  explicit WordsBuffer(Storage& storage) : WordsBuffer(storage.data()) {}
  // The words put together at `begin`, which must have room for the longest words the
  // caller puts and a whole slot behind them (RoomFor).
  explicit WordsBuffer(char* begin) : begin_(begin), end_(begin) {}

  void put(const ShortText& text) {
    std::memcpy(end_, &text, sizeof text);
    end_ += text.size;
  }
  void put(const GroupText& text) {
    std::memcpy(end_, &text, sizeof text);
    end_ += text.size;
  }
  // Puts the text when `keep` is true; written either way, so that the choice costs no
  // branch.
  void put_if(bool keep, const ShortText& text) {
    std::memcpy(end_, &text, sizeof text);
    end_ += text.size & -static_cast<unsigned>(keep);
  }
  // `text` is at most kMostUnitBytes long.
  void put(std::string_view text) {
    CopyShortText(end_, text.data(), text.size());
    end_ += text.size();
  }
  void put(char c) { *end_++ = c; }

  bool empty() const { return end_ == begin_; }
  std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }
  // Sets `text` to the words; no allocation once its capacity holds them.
  void copy_to(std::string& text) const { text.assign(begin_, size()); }
  // Appends the words to `text`.
  void append_to(std::string& text) const { text.append(begin_, size()); }

 private:
  char* begin_;
  char* end_;
};

// Gives `text` room for `kRoom` bytes from its start, whatever it held, and returns where
// they begin: the words are put together there with a WordsBuffer and the text is then cut
// to them with `resize`, so that they are copied only once. The room is added as a copy of
// a fixed number of bytes, which costs no call and no branch on the length of the words
// the text held before; nothing is allocated once the text's capacity has grown to it.
template <std::size_t kRoom>
char* RoomFor(std::string& text) {
  static constexpr std::array<char, kRoom> kBlankRoom{};
  text.append(kBlankRoom.data(), kRoom);
  return text.data();
}

// Sets `copy` to the first `size` bytes of `text`, which holds at least kBytes: when they are
// 1 to kBytes, as a copy of kBytes cut to `size`, which costs no branch on `size`.
template <std::size_t kBytes>
void CopyStart(const std::string& text, std::size_t size, std::string& copy) {
  if (size - 1 < kBytes) {
    copy.assign(text.data(), kBytes);
    copy.resize(size);
  } else {
    copy.assign(text.data(), size);
  }
}

}  // namespace words_common
