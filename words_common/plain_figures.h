// Plain figures (digits, then at most a point and up to two digits), read in one pass: as
// the word engines take an amount text of them, and as the run's reading meets them in the
// selected text, where the same pass gives both the amount text the reading writes and the
// amount the engines would read from that text. Texts of 4 to 16 bytes, nearly every
// amount, are read in two blocks of eight bytes, so that the lengths of their parts cost no
// loop.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace words_common {

// An amount of plain figures. Such an amount raises nothing and asks nothing, and its digit
// groups are read by their values alone, so both engines write its words from the prebuilt
// texts.
struct PlainAmount {
  std::uint64_t integer = 0;     // the value of the digits before the point, when at most 19
  std::size_t digits = 0;        // how many digits there are before the point
  std::uint32_t hundredths = 0;  // the value of the hundredths group, padded as cut_amount pads it

  friend bool operator==(const PlainAmount&, const PlainAmount&) = default;
};

namespace plain_figures {

// Eight bytes of a text as one number, the first byte lowest.
inline std::uint64_t load8(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}
inline std::uint64_t load4(const char* bytes) {
  std::uint32_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

inline constexpr std::uint64_t kEveryByte = 0x0101'0101'0101'0101;

// A high bit in each byte of `word` that is not an ASCII digit.
inline std::uint64_t non_digits(std::uint64_t word) {
  const std::uint64_t x = word ^ (0x30 * kEveryByte);
  return (((x & (0x7f * kEveryByte)) + (0x76 * kEveryByte)) | x) & (0x80 * kEveryByte);
}
// A high bit in each byte of `word` that is not "0".
inline std::uint64_t non_zeros(std::uint64_t word) {
  const std::uint64_t x = word ^ (0x30 * kEveryByte);
  return (((x & (0x7f * kEveryByte)) + (0x7f * kEveryByte)) | x) & (0x80 * kEveryByte);
}

// The value of the first `count` bytes of `word` (0 to 8), which are ASCII digits.
inline std::uint64_t digits_value(std::uint64_t word, std::size_t count) {
  if (count == 0) return 0;
  // Only bytes above the first non-digit can borrow, and the shift drops them; the bytes
  // shifted in are leading zeros.
  std::uint64_t v = (word - 0x30 * kEveryByte) << (8 * (8 - count));
  v = v * 10 + (v >> 8);
  return (((v & 0x0000'00ff'0000'00ff) * (100 + (1'000'000ULL << 32))) +
          (((v >> 16) & 0x0000'00ff'0000'00ff) * (1 + (10'000ULL << 32)))) >>
         32;
}

inline constexpr std::array<std::uint64_t, 9> kPowersOfTen = {
    1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000};

// The index of the first byte whose high bit is set in `low` (bytes 0 to 7) or `high`
// (bytes 8 on), or `none`.
inline std::size_t first_marked(std::uint64_t low, std::uint64_t high, std::size_t none) {
  if (low != 0) return static_cast<std::size_t>(std::countr_zero(low)) / 8;
  if (high != 0) return 8 + static_cast<std::size_t>(std::countr_zero(high)) / 8;
  return none;
}

// A text of 4 to 16 bytes as two blocks of eight bytes, zero bytes behind its end, loaded
// without reading past it: short texts from two overlapping halves, longer ones from the
// first eight bytes and the last eight shifted into place; and a high bit in each byte of
// either block that belongs to the text and is no digit.
struct Blocks {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  std::uint64_t low_others = 0;
  std::uint64_t high_others = 0;

  explicit Blocks(std::string_view text) {
    const std::size_t n = text.size();
    const char* p = text.data();
    if (n < 8) {
      low = load4(p) | (load4(p + n - 4) << (8 * (n - 4)));
    } else {
      low = load8(p);
      if (n > 8) high = load8(p + n - 8) >> (8 * (16 - n));
    }
    low_others = non_digits(low) & low_bytes(n);
    high_others = non_digits(high) & high_bytes(n);
  }
  static std::uint64_t low_bytes(std::size_t n) { return n < 8 ? ~0ULL >> (8 * (8 - n)) : ~0ULL; }
  static std::uint64_t high_bytes(std::size_t n) { return n > 8 ? ~0ULL >> (8 * (16 - n)) : 0; }

  // The index of the first byte that is no digit, or `n`.
  std::size_t first_other(std::size_t n) const { return first_marked(low_others, high_others, n); }
  // Whether a byte that is no digit follows the first one.
  bool others_behind_first() const {
    return (low_others != 0 ? (low_others & (low_others - 1)) | high_others
                            : high_others & (high_others - 1)) != 0;
  }
  // The value of the first `count` bytes (at most 16), which are digits.
  std::uint64_t value(std::size_t count) const {
    return count <= 8
               ? digits_value(low, count)
               : digits_value(low, 8) * kPowersOfTen[count - 8] + digits_value(high, count - 8);
  }
};

// The value of the hundredths group of figures whose point is at `point`, with `decimals`
// (0 to 2) digits behind it: the decimals padded with "0" to two.
inline std::uint32_t hundredths_value(const char* p, std::size_t point, std::size_t decimals) {
  std::uint32_t hundredths = 0;
  if (decimals >= 1) hundredths = static_cast<std::uint32_t>(p[point + 1] - '0') * 10;
  if (decimals == 2) hundredths += static_cast<std::uint32_t>(p[point + 2] - '0');
  return hundredths;
}

}  // namespace plain_figures

// plain_amount a character at a time, for any length.
std::optional<PlainAmount> plain_amount_by_character(std::string_view ch_amt,
                                                     std::size_t most_digits);

// The amount text `ch_amt` as plain figures with at most `most_digits` digits before the
// point (at most 19), or nothing when it is not. Leading zeros count as digits.
inline std::optional<PlainAmount> plain_amount(std::string_view ch_amt, std::size_t most_digits) {
  const std::size_t n = ch_amt.size();
  if (n < 4 || n > 16) return plain_amount_by_character(ch_amt, most_digits);
  // The first byte that is no digit ends the integer part, and it must be the point with at
  // most two digits and nothing else behind it.
  const plain_figures::Blocks blocks(ch_amt);
  const std::size_t k = blocks.first_other(n);
  if (k > most_digits) return std::nullopt;
  PlainAmount amount;
  amount.digits = k;
  amount.integer = blocks.value(k);
  if (k == n) return amount;
  if (ch_amt[k] != '.' || blocks.others_behind_first() || n - k > 3) return std::nullopt;
  amount.hundredths = plain_figures::hundredths_value(ch_amt.data(), k, n - k - 1);
  return amount;
}

// Plain figures as the run's reading of a selected amount meets them. The reading gives
// them back as written, but for leading zeros and trailing decimal zeros, when they hold at
// most fifteen significant digits (so that the value read is the one written back), or
// sixteen to three hundred digits before the point (which it writes in full in place of an
// exponent form); it rounds them to fifteen significant digits when they have fifteen digits
// or fewer before the point and more with the decimals. Longer ones it neither gives back
// nor rounds: they are not plain figures to it.
struct PlainFigures {
  // The amount text the reading gives back: the figures from the first digit that is not a
  // leading zero (from the last leading zero when the whole part is 0) to the last decimal
  // kept, with the point when a decimal is kept. Empty when the reading rounds them.
  std::string_view amount_text;
  bool rounded = false;
  // What plain_amount reads from amount_text (its integer when it has at most 19 digits
  // before the point; `digits` always), when the reading does not round.
  PlainAmount amount;
};

// The same a character at a time, for any length.
std::optional<PlainFigures> read_plain_figures_by_character(std::string_view selected);

// The selected text as plain figures, read in one pass; nothing for any other text (a blank,
// a sign, a grouping comma, more than two decimals, no digit before the point).
inline std::optional<PlainFigures> read_plain_figures(std::string_view selected) {
  const std::size_t n = selected.size();
  if (n < 4 || n > 16) return read_plain_figures_by_character(selected);
  const char* p = selected.data();
  const plain_figures::Blocks blocks(selected);
  const std::size_t point = blocks.first_other(n);
  if (point == 0) return std::nullopt;
  std::size_t decimals = 0;
  if (point != n) {
    if (p[point] != '.' || n - point > 3 || blocks.others_behind_first()) return std::nullopt;
    decimals = n - point - 1;
  }
  // The first digit that is not a leading zero, or the point.
  const std::size_t first = std::min(
      point, plain_figures::first_marked(
                 plain_figures::non_zeros(blocks.low) & plain_figures::Blocks::low_bytes(n),
                 plain_figures::non_zeros(blocks.high) & plain_figures::Blocks::high_bytes(n), n));
  // Sixteen bytes at most hold fifteen digits or fewer with a point and sixteen without one:
  // the reading gives them back, never rounds them.
  PlainFigures figures;
  std::size_t end = n;  // behind the last decimal kept
  if (decimals == 2 && p[n - 1] == '0') --end;
  if (end == point + 2 && p[point + 1] == '0') --end;
  if (end == point + 1) end = point;  // no decimal left: no point
  const std::size_t start = first == point ? first - 1 : first;
  figures.amount_text = selected.substr(start, end - start);
  figures.amount.digits = point - start;
  figures.amount.integer = blocks.value(point);
  figures.amount.hundredths = plain_figures::hundredths_value(p, point, decimals);
  return figures;
}

}  // namespace words_common
