// Plain figures read a character at a time: texts shorter than four bytes or longer than
// sixteen.
#include "words_common/plain_figures.h"

namespace words_common {
namespace {

// Both readers take digits up to the first other byte, then accept only the end of the text or a
// point with at most two digits. The first values the text as it stands; the second first trims
// zeros and settles whether the figures are given back, rounded or refused.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<PlainAmount> plain_amount_by_character(std::string_view ch_amt,
                                                     std::size_t most_digits) {
  PlainAmount amount;
  std::size_t i = 0;
  for (; i < ch_amt.size() && is_digit(ch_amt[i]); ++i) {
    amount.integer = amount.integer * 10 + static_cast<std::uint64_t>(ch_amt[i] - '0');
  }
  amount.digits = i;
  // Beyond 19 digits the unsigned sum above may have wrapped, so a limit of at most 19 keeps such
  // a value from being returned.
  if (i > most_digits) return std::nullopt;
  if (i == ch_amt.size()) return amount;
  if (ch_amt[i] != '.') return std::nullopt;
  const std::string_view R = ch_amt.substr(i + 1);
  if (R.size() > 2) return std::nullopt;
  for (const char c : R) {
    if (!is_digit(c)) return std::nullopt;
    amount.hundredths = amount.hundredths * 10 + static_cast<std::uint32_t>(c - '0');
  }
  // A lone decimal counts tenths: "1.5" gives 50, while "1.05" gives 5.
  if (R.size() == 1) amount.hundredths *= 10;
  return amount;
}

std::optional<PlainFigures> read_plain_figures_by_character(std::string_view selected) {
  const std::size_t n = selected.size();
  std::size_t i = 0;
  while (i < n && selected[i] == '0') ++i;
  const std::size_t first = i;
  while (i < n && is_digit(selected[i])) ++i;
  const std::size_t point = i;
  if (point == 0) return std::nullopt;  // no digit before the point
  std::size_t decimals = 0;
  std::size_t end = point;  // behind the last decimal kept
  if (point != n) {
    if (selected[point] != '.' || n - point > 3) return std::nullopt;
    for (std::size_t k = point + 1; k < n; ++k) {
      if (!is_digit(selected[k])) return std::nullopt;
    }
    decimals = n - point - 1;
    end = n;
    while (end > point + 1 && selected[end - 1] == '0') --end;
    if (end == point + 1) end = point;  // no decimal left: no point
  }
  const std::size_t whole_digits = point - first;
  PlainFigures figures;
  // Decimals count here with their trailing zeros: "12345678901234.50" has 14 + 2 = 16 digits and
  // is rounded, though "12345678901234.5" is given back.
  if (whole_digits + decimals > 15 && (whole_digits < 16 || whole_digits > 300)) {
    if (whole_digits > 15) return std::nullopt;
    figures.rounded = true;
    return figures;
  }
  // An all-zero whole part keeps its last zero: "000.50" has first and point at 3, so the text
  // starts at 2 as "0.5".
  const std::size_t start = first == point ? first - 1 : first;
  figures.amount_text = selected.substr(start, end - start);
  figures.amount.digits = point - start;
  // Nineteen digits always fit in 64 bits; for longer figures the integer stays 0.
  if (figures.amount.digits <= 19) {
    for (std::size_t k = start; k < point; ++k) {
      figures.amount.integer =
          figures.amount.integer * 10 + static_cast<std::uint64_t>(selected[k] - '0');
    }
  }
  figures.amount.hundredths = plain_figures::hundredths_value(selected.data(), point, decimals);
  return figures;
}

}  // namespace words_common
