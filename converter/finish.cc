// Finishing the bare words: letter case, the unit of the hundredths, the main unit. The
// text functions say what each step does; FinishWords does the three in one pass into a
// kept buffer, converting the case of the pieces of the words as it copies them.
#include "converter/finish.h"

#include <cstdint>
#include <cstring>

#include "converter/messages.h"
#include "vb/strings.h"

namespace converter {
namespace {

enum class LetterCase { kUpper, kLower, kProper };

// The case a keyword selects, as ConvertCase compares it, without a text of its own.
LetterCase CaseOf(std::string_view KCASE_TXT) {
  const auto is = [KCASE_TXT](std::string_view keyword) {
    if (KCASE_TXT.size() != keyword.size()) return false;
    for (std::size_t i = 0; i < keyword.size(); ++i) {
      const char c = KCASE_TXT[i];
      if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != keyword[i]) {
        return false;
      }
    }
    return true;
  };
  if (is("PROPER")) return LetterCase::kProper;
  if (is("LOWER")) return LetterCase::kLower;
  return LetterCase::kUpper;
}

constexpr std::uint64_t kEveryByte = 0x0101'0101'0101'0101;

// Eight bytes with the ASCII letters from `first` to `first` + 25 flipped between upper and
// lower case; every other byte, non-ASCII ones included, as it was.
std::uint64_t flip_letters(std::uint64_t word, char first) {
  const std::uint64_t low = word & (0x7f * kEveryByte);
  // A high bit in each byte of at least `first`, and in each byte beyond the 26th letter;
  // neither sum carries out of its byte.
  const std::uint64_t from_first = low + (0x80 - static_cast<unsigned char>(first)) * kEveryByte;
  const std::uint64_t past_last =
      low + (0x80 - static_cast<unsigned char>(first) - 26) * kEveryByte;
  const std::uint64_t letters = from_first & ~past_last & ~word & (0x80 * kEveryByte);
  return word ^ (letters >> 2);
}

// Converts [text, text + n) to upper (first = 'a') or lower (first = 'A') case in place.
void flip_case(char* text, std::size_t n, char first) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + i, 8);
    word = flip_letters(word, first);
    std::memcpy(text + i, &word, 8);
  }
  for (; i < n; ++i) {
    const char c = text[i];
    if (c >= first && c < first + 26) text[i] = static_cast<char>(c ^ 0x20);
  }
}

bool separates_words(char c) { return c == '\0' || c == ' ' || (c >= '\t' && c <= '\r'); }

// Proper case over [text, text + n) in place, `word_start` carried from the piece before.
void proper_case(char* text, std::size_t n, bool& word_start) {
  for (std::size_t i = 0; i < n; ++i) {
    char& c = text[i];
    if (word_start) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    word_start = separates_words(c);
  }
}

// Appends a piece of the words to `out` in the letter case.
void append_cased(std::string& out, std::string_view piece, LetterCase letter_case,
                  bool& word_start) {
  if (piece.empty()) return;
  const std::size_t at = out.size();
  out.append(piece);
  char* text = out.data() + at;
  switch (letter_case) {
    case LetterCase::kUpper:
      flip_case(text, piece.size(), 'a');
      break;
    case LetterCase::kLower:
      flip_case(text, piece.size(), 'A');
      break;
    case LetterCase::kProper:
      proper_case(text, piece.size(), word_start);
      break;
  }
}

}  // namespace

std::string ConvertCase(std::string_view text, std::string_view KCASE_TXT) {
  const std::string keyword = vb::UCase(KCASE_TXT);
  if (keyword == "PROPER") return vb::ProperCase(text);
  if (keyword == "LOWER") return vb::LCase(text);
  return vb::UCase(text);
}

std::string ReplacePlaceholder(std::string_view text, std::string_view unit) {
  std::string result;
  std::size_t from = 0;
  for (std::size_t at = text.find(kPlaceholder); at != std::string_view::npos;
       at = text.find(kPlaceholder, from)) {
    result.append(text.substr(from, at - from)).append(unit);
    from = at + kPlaceholder.size();
  }
  result.append(text.substr(from));
  return result;
}

std::string FinishWords(std::string_view words, std::string_view UNIT1_TXT,
                        std::string_view UNIT2_TXT, std::string_view KCASE_TXT) {
  std::string finished;
  FinishWords(words, UNIT1_TXT, UNIT2_TXT, KCASE_TXT, finished);
  return finished;
}

void FinishWords(std::string_view words, std::string_view UNIT1_TXT, std::string_view UNIT2_TXT,
                 std::string_view KCASE_TXT, std::string& finished) {
  const LetterCase letter_case = CaseOf(KCASE_TXT);
  finished.clear();
  finished.append(UNIT1_TXT);
  finished += ' ';
  // The case of the words is converted before the placeholders are replaced, so the unit
  // keeps its letters; the character before each piece after the first is the placeholder's
  // "*", which starts no word.
  bool word_start = true;
  std::size_t from = 0;
  for (std::size_t at = words.find(kPlaceholder); at != std::string_view::npos;
       at = words.find(kPlaceholder, from)) {
    append_cased(finished, words.substr(from, at - from), letter_case, word_start);
    word_start = false;
    finished.append(UNIT2_TXT);
    from = at + kPlaceholder.size();
  }
  append_cased(finished, words.substr(from), letter_case, word_start);
}

}  // namespace converter
