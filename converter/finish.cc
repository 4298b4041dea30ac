// Finishing the bare words: letter case, the unit of the hundredths, the main unit. The
// text functions say what each step does; FinishWords does the three in one pass into a
// kept buffer, converting the case of the pieces of the words as it copies them in.
#include "converter/finish.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "converter/messages.h"
#include "vb/strings.h"
#include "words_common/finished_texts.h"
#include "words_common/word_texts.h"

namespace converter {
namespace {

using words_common::CaseOf;
using words_common::LetterCase;

constexpr std::uint64_t kEveryByte = 0x0101'0101'0101'0101;

// Eight bytes with the ASCII letters from `first` to `first` + 25 flipped between upper and
// lower case; every other byte, non-ASCII ones included, as it was.
constexpr std::uint64_t flip_letters(std::uint64_t word, char first) {
  const std::uint64_t low = word & (0x7f * kEveryByte);
  // A high bit in each byte of at least `first`, and in each byte beyond the 26th letter;
  // neither sum carries out of its byte.
  const std::uint64_t from_first = low + (0x80 - static_cast<unsigned char>(first)) * kEveryByte;
  const std::uint64_t past_last =
      low + (0x80 - static_cast<unsigned char>(first) - 26) * kEveryByte;
  const std::uint64_t letters = from_first & ~past_last & ~word & (0x80 * kEveryByte);
  return word ^ (letters >> 2);
}

// Sixteen bytes as one vector, in the compiler's portable vector form; signed, so that
// the bytes of non-ASCII characters compare below every letter.
using Bytes16 = signed char __attribute__((vector_size(16)));

// Copies n bytes to `to` with the letters from kFirst to kFirst + 25 flipped: upper case
// for 'a', lower case for 'A'. In blocks of sixteen, eight or four bytes, the last block
// overlapping the one before; the bytes are always read from `from`, so a byte written
// twice is written alike.
template <char kFirst>
char* copy_flipped(char* to, const char* from, std::size_t n) {
  constexpr auto kBefore = static_cast<signed char>(kFirst - 1);
  constexpr auto kAfter = static_cast<signed char>(kFirst + 26);
  if (n >= 16) {
    const auto block = [&](std::size_t at) {
      Bytes16 bytes;
      std::memcpy(&bytes, from + at, 16);
      bytes ^= (bytes > kBefore) & (bytes < kAfter) & 0x20;
      std::memcpy(to + at, &bytes, 16);
    };
    for (std::size_t at = 0; at + 16 < n; at += 16) block(at);
    block(n - 16);
  } else if (n >= 8) {
    const auto block = [&](std::size_t at) {
      std::uint64_t word;
      std::memcpy(&word, from + at, 8);
      word = flip_letters(word, kFirst);
      std::memcpy(to + at, &word, 8);
    };
    block(0);
    block(n - 8);
  } else if (n >= 4) {
    const auto block = [&](std::size_t at) {
      std::uint32_t word;
      std::memcpy(&word, from + at, 4);
      word = static_cast<std::uint32_t>(flip_letters(word, kFirst));
      std::memcpy(to + at, &word, 4);
    };
    block(0);
    block(n - 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      const char c = from[i];
      to[i] = c > kBefore && c < kAfter ? static_cast<char>(c ^ 0x20) : c;
    }
  }
  return to + n;
}

// Copies a piece of the words to `to` in the letter case; for proper case `word_start`
// carries whether the piece begins a word, and then whether the next one does.
char* copy_cased(char* to, std::string_view piece, LetterCase letter_case, bool& word_start) {
  switch (letter_case) {
    case LetterCase::kUpper:
      return copy_flipped<'a'>(to, piece.data(), piece.size());
    case LetterCase::kLower:
      return copy_flipped<'A'>(to, piece.data(), piece.size());
    case LetterCase::kProper:
      break;
  }
  for (const char c : piece) {
    if (word_start) {
      *to++ = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    } else {
      *to++ = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    word_start = words_common::SeparatesWords(c);
  }
  return to;
}

// Copies a short text and returns the place behind it.
char* copy(char* to, std::string_view text) {
  words_common::CopyShortText(to, text.data(), text.size());
  return to + text.size();
}

// Steps 14 to 16 over the words `head` followed by a tail that holds no placeholder and
// begins with a blank, so that its case does not depend on the words before it; `tails`
// is that tail in upper, lower and proper case. The placeholders are found first (the
// places of the first few kept), so that `finished` is sized once and written through.
void finish(std::string_view head, const std::array<std::string_view, 3>& tails,
            std::string_view UNIT1_TXT, std::string_view UNIT2_TXT, std::string_view KCASE_TXT,
            std::string& finished) {
  const LetterCase letter_case = CaseOf(KCASE_TXT);
  const std::string_view tail = tails[static_cast<std::size_t>(letter_case)];
  std::array<std::size_t, 4> kept;
  std::size_t placeholders = 0;
  for (std::size_t at = head.find(kPlaceholder); at != std::string_view::npos;
       at = head.find(kPlaceholder, at + kPlaceholder.size())) {
    if (placeholders < kept.size()) kept[placeholders] = at;
    ++placeholders;
  }
  finished.resize(UNIT1_TXT.size() + 1 + head.size() + tail.size() +
                  placeholders * UNIT2_TXT.size() - placeholders * kPlaceholder.size());
  char* to = copy(finished.data(), UNIT1_TXT);
  *to++ = ' ';
  // The case of the words is converted before the placeholders are replaced, so the unit
  // keeps its letters; the character before each piece after the first is the placeholder's
  // "*", which starts no word.
  bool word_start = true;
  std::size_t from = 0;
  for (std::size_t k = 0; k < placeholders; ++k) {
    const std::size_t at = k < kept.size() ? kept[k] : head.find(kPlaceholder, from);
    to = copy_cased(to, head.substr(from, at - from), letter_case, word_start);
    word_start = false;
    to = copy(to, UNIT2_TXT);
    from = at + kPlaceholder.size();
  }
  to = copy_cased(to, head.substr(from), letter_case, word_start);
  copy(to, tail);
}

// "  Only" in the three cases, in the order of LetterCase.
constexpr std::array<std::string_view, 3> kOnlyCased = {"  ONLY", "  only", "  Only"};
static_assert(kOnly == kOnlyCased[2] && kOnly.front() == ' ');
constexpr std::array<std::string_view, 3> kNoTail = {"", "", ""};

}  // namespace

std::string CaseKeyword(std::string_view setting) { return vb::Trim(setting); }

std::string FinishWords(std::string_view words, std::string_view UNIT1_TXT,
                        std::string_view UNIT2_TXT, std::string_view KCASE_TXT) {
  std::string finished;
  FinishWords(words, UNIT1_TXT, UNIT2_TXT, KCASE_TXT, finished);
  return finished;
}

void FinishWords(std::string_view words, std::string_view UNIT1_TXT, std::string_view UNIT2_TXT,
                 std::string_view KCASE_TXT, std::string& finished) {
  finish(words, kNoTail, UNIT1_TXT, UNIT2_TXT, KCASE_TXT, finished);
}

words_common::Finish FinishOf(std::string_view UNIT1_TXT, std::string_view UNIT2_TXT,
                              std::string_view KCASE_TXT) {
  const LetterCase letter_case = CaseOf(KCASE_TXT);
  return {UNIT1_TXT, UNIT2_TXT, letter_case, kOnlyCased[static_cast<std::size_t>(letter_case)]};
}

void FinishBareWords(std::string_view in_words, std::string_view UNIT1_TXT,
                     std::string_view UNIT2_TXT, std::string_view KCASE_TXT,
                     std::string& finished) {
  // "  Only" begins with a blank, so no placeholder reaches across into it.
  finish(in_words, kOnlyCased, UNIT1_TXT, UNIT2_TXT, KCASE_TXT, finished);
}

}  // namespace converter
