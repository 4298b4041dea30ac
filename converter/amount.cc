// The run's reading of the selected amount: the leading-number rule and the number-to-text
// rule, with digit grouping of either kind skipped and exponent forms written out in full.
#include "converter/amount.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "vb/characters.h"
#include "vb/conversion.h"

namespace converter {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string without_skipped(std::string_view text) {
  std::string compact;
  compact.reserve(text.size());
  for (char c : text) {
    if (!vb::IsNumberBlank(c)) compact += c;
  }
  return compact;
}

// Whether the sizes of the comma-separated groups of an integer part form a grouping whose
// first group has 1 to lead_max digits, the last three, and every other one `middle`.
bool is_grouping(const std::vector<std::size_t>& sizes, std::size_t lead_max, std::size_t middle) {
  if (sizes.front() < 1 || sizes.front() > lead_max || sizes.back() != 3) return false;
  return std::all_of(sizes.begin() + 1, sizes.end() - 1,
                     [middle](std::size_t s) { return s == middle; });
}

// Whether the groups of an integer part written with commas form a valid Indian or
// international grouping.
bool is_valid_grouping(std::string_view integer_part) {
  std::vector<std::size_t> sizes;
  std::size_t size = 0;
  for (char c : integer_part) {
    if (c == ',') {
      sizes.push_back(size);
      size = 0;
    } else {
      ++size;
    }
  }
  sizes.push_back(size);
  return is_grouping(sizes, 2, 2) || is_grouping(sizes, 3, 3);
}

// The compact text with the commas of a validly grouped integer part removed; otherwise
// the compact text unchanged.
std::string without_grouping(std::string compact) {
  std::size_t start = 0;
  if (start < compact.size() && (compact[start] == '+' || compact[start] == '-')) ++start;
  std::size_t end = start;
  while (end < compact.size() && is_digit(compact[end])) ++end;
  if (end == start) return compact;
  bool grouped = false;
  while (end + 1 < compact.size() && compact[end] == ',' && is_digit(compact[end + 1])) {
    grouped = true;
    ++end;
    while (end < compact.size() && is_digit(compact[end])) ++end;
  }
  const std::string_view integer_part(compact.data() + start, end - start);
  if (!grouped || !is_valid_grouping(integer_part)) return compact;
  std::string digits;
  for (char c : integer_part) {
    if (c != ',') digits += c;
  }
  return compact.substr(0, start) + digits + compact.substr(end);
}

// A whole value written in full, for the hexadecimal and octal forms, whose value is
// whole by the rule.
std::string whole_value(double value) {
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
  return std::string(buffer, result.ptr);
}

// The exact plain decimal text of the number at the front of a compact text, read as the
// leading-number rule reads it: sign, digits with at most one point, an optional exponent.
std::string plain_decimal(std::string_view compact, double value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < compact.size() && (compact[i] == '+' || compact[i] == '-')) {
    negative = compact[i] == '-';
    ++i;
  }
  if (i < compact.size() && compact[i] == '&') return whole_value(value);
  std::string digits;
  std::int64_t point = 0;  // digits before the point
  while (i < compact.size() && is_digit(compact[i])) digits += compact[i++];
  point = static_cast<std::int64_t>(digits.size());
  if (i < compact.size() && compact[i] == '.') {
    ++i;
    while (i < compact.size() && is_digit(compact[i])) digits += compact[i++];
  }
  if (i < compact.size() && (compact[i] == 'E' || compact[i] == 'e')) {
    ++i;
    bool exponent_negative = false;
    if (i < compact.size() && (compact[i] == '+' || compact[i] == '-')) {
      exponent_negative = compact[i] == '-';
      ++i;
    }
    // Exponents this large never reach here with a finite, non-zero value; the bound only
    // keeps the arithmetic in range.
    constexpr std::int64_t kBound = 1'000'000'000;
    std::int64_t exponent = 0;
    while (i < compact.size() && is_digit(compact[i])) {
      exponent = std::min(kBound, exponent * 10 + (compact[i++] - '0'));
    }
    point += exponent_negative ? -exponent : exponent;
  }
  const auto count = static_cast<std::int64_t>(digits.size());
  std::string whole;
  std::string fraction;
  if (point <= 0) {
    fraction = std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (point >= count) {
    whole = digits + std::string(static_cast<std::size_t>(point - count), '0');
  } else {
    whole = digits.substr(0, static_cast<std::size_t>(point));
    fraction = digits.substr(static_cast<std::size_t>(point));
  }
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  if (whole.empty()) whole = "0";
  fraction.erase(fraction.find_last_not_of('0') + 1);
  std::string text = negative ? "-" : "";
  text += whole;
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

// A digit of the base (8 or 16).
bool is_radix_digit(char c, bool hex) {
  if (c >= '0' && c <= '7') return true;
  if (!hex) return false;
  return is_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Where the parts of plain figures lie: leading zeros before `first`, the whole part up to
// `whole_end` (not empty), the point and the decimals kept, trailing zeros dropped, up to
// `fraction_end` (`whole_end` when none is kept), and how many decimals were written.
struct FigureParts {
  std::size_t first = 0;
  std::size_t whole_end = 0;
  std::size_t fraction_end = 0;
  std::size_t decimals = 0;
};

// The parts of digits, then at most a point and two digits, a character at a time.
std::optional<FigureParts> parts_by_character(std::string_view selected) {
  FigureParts parts;
  std::size_t i = 0;
  const std::size_t n = selected.size();
  while (i < n && selected[i] == '0') ++i;
  parts.first = i;
  while (i < n && is_digit(selected[i])) ++i;
  parts.whole_end = parts.fraction_end = i;
  if (i == 0) return std::nullopt;  // no digit before the point
  if (i == n) return parts;
  if (selected[i] != '.' || n - i > 3) return std::nullopt;
  for (std::size_t k = i + 1; k < n; ++k) {
    if (!is_digit(selected[k])) return std::nullopt;
  }
  parts.decimals = n - i - 1;
  parts.fraction_end = n;
  while (parts.fraction_end > i + 1 && selected[parts.fraction_end - 1] == '0') {
    --parts.fraction_end;
  }
  if (parts.fraction_end == i + 1) parts.fraction_end = i;  // no decimal left: no point
  return parts;
}

constexpr std::uint64_t kEveryByte = 0x0101'0101'0101'0101;

// A high bit in each byte of `word` that is not an ASCII digit, and in each that is not "0".
std::uint64_t non_digits(std::uint64_t word) {
  const std::uint64_t x = word ^ (0x30 * kEveryByte);
  return (((x & (0x7f * kEveryByte)) + (0x76 * kEveryByte)) | x) & (0x80 * kEveryByte);
}
std::uint64_t non_zeros(std::uint64_t word) {
  const std::uint64_t x = word ^ (0x30 * kEveryByte);
  return (((x & (0x7f * kEveryByte)) + (0x7f * kEveryByte)) | x) & (0x80 * kEveryByte);
}

// The index of the first byte whose high bit is set in `low` (bytes 0 to 7) or `high`
// (bytes 8 on), or `none`.
std::size_t first_marked(std::uint64_t low, std::uint64_t high, std::size_t none) {
  if (low != 0) return static_cast<std::size_t>(std::countr_zero(low)) / 8;
  if (high != 0) return 8 + static_cast<std::size_t>(std::countr_zero(high)) / 8;
  return none;
}

// The same parts for a text of 4 to 16 bytes, nearly every amount, read in two blocks of
// eight bytes with zeros behind its end, so that the lengths of its parts cost no loop.
std::optional<FigureParts> parts_in_blocks(std::string_view selected) {
  const std::size_t n = selected.size();
  const char* p = selected.data();
  const auto load = [p](std::size_t at, std::size_t bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, p + at, bytes);
    return word;
  };
  std::uint64_t low;
  std::uint64_t high = 0;
  if (n < 8) {
    low = load(0, 4) | (load(n - 4, 4) << (8 * (n - 4)));
  } else {
    low = load(0, 8);
    if (n > 8) high = load(n - 8, 8) >> (8 * (16 - n));
  }
  const std::uint64_t low_bytes = n < 8 ? ~0ULL >> (8 * (8 - n)) : ~0ULL;
  const std::uint64_t high_bytes = n > 8 ? ~0ULL >> (8 * (16 - n)) : 0;
  const std::uint64_t low_others = non_digits(low) & low_bytes;
  const std::uint64_t high_others = non_digits(high) & high_bytes;
  FigureParts parts;
  const std::size_t point = first_marked(low_others, high_others, n);
  if (point == 0) return std::nullopt;
  parts.whole_end = parts.fraction_end = point;
  parts.first =
      std::min(point, first_marked(non_zeros(low) & low_bytes, non_zeros(high) & high_bytes, n));
  if (point == n) return parts;
  // The point, and no other character that is not a digit behind it.
  const std::uint64_t behind = low_others != 0 ? (low_others & (low_others - 1)) | high_others
                                               : high_others & (high_others - 1);
  if (p[point] != '.' || n - point > 3 || behind != 0) return std::nullopt;
  parts.decimals = n - point - 1;
  parts.fraction_end = n;
  if (parts.decimals == 2 && p[n - 1] == '0') --parts.fraction_end;
  if (parts.fraction_end == point + 2 && p[point + 1] == '0') --parts.fraction_end;
  if (parts.fraction_end == point + 1) parts.fraction_end = point;  // no decimal left
  return parts;
}

}  // namespace

namespace {

// How the two rules treat plain figures: they give them back as written (at most fifteen
// significant digits, so the value read is the one written back; or sixteen to three
// hundred digits before the point, which are written in full instead of an exponent form),
// or round them to fifteen significant digits (fifteen digits or fewer before the point,
// more with the decimals).
struct PlainFigures {
  std::string_view as_written;  // the amount text, when the figures are given back
  bool rounded = false;
};

std::optional<PlainFigures> plain_figures(std::string_view selected) {
  const std::size_t n = selected.size();
  const std::optional<FigureParts> parts =
      n >= 4 && n <= 16 ? parts_in_blocks(selected) : parts_by_character(selected);
  if (!parts) return std::nullopt;
  const std::size_t whole_digits = parts->whole_end - parts->first;
  const bool exact = whole_digits + parts->decimals <= 15;
  const bool written_in_full = whole_digits >= 16 && whole_digits <= 300;
  if (!exact && !written_in_full) {
    if (whole_digits > 15) return std::nullopt;
    return PlainFigures{{}, true};
  }
  // The text is one stretch of the figures: from the first digit that is not a leading
  // zero, or from the last leading zero when the whole part is 0, to the last decimal kept.
  const std::size_t start = parts->first == parts->whole_end ? parts->first - 1 : parts->first;
  return PlainFigures{selected.substr(start, parts->fraction_end - start), false};
}

}  // namespace

std::optional<std::string_view> PlainAmountText(std::string_view selected) {
  const std::optional<PlainFigures> figures = plain_figures(selected);
  if (!figures || figures->rounded) return std::nullopt;
  return figures->as_written;
}

std::string AmountText(std::string_view selected) {
  const std::string compact = without_skipped(selected);
  const std::string ungrouped = without_grouping(compact);
  // Without grouping commas the selected text itself goes to the rule, exactly as written.
  const double value = ungrouped == compact ? vb::Val(selected) : vb::Val(ungrouped);
  std::string text = vb::CStr(value);
  if (text.find('E') == std::string::npos) return text;
  return plain_decimal(ungrouped, value);
}

void AmountText(std::string_view selected, std::string& text) {
  const std::optional<PlainFigures> figures = plain_figures(selected);
  if (figures && !figures->rounded) {
    text.assign(figures->as_written);
    return;
  }
  // Plain figures have no blanks and no grouping to skip, so the rules read the text as it
  // is; the rounded value stays below 10^15 unless it rounds up to it, which the
  // number-to-text rule writes as an exponent form.
  if (figures) {
    std::string rounded = vb::CStr(vb::Val(selected));
    if (rounded.find('E') == std::string::npos) {
      text.assign(rounded);
      return;
    }
  }
  text = AmountText(selected);
}

bool HoldsOtherDigits(std::string_view selected) {
  // The zero of every run of ten decimal digits that Unicode 14 has beyond ASCII; each run
  // holds the digits zero to nine in order.
  static constexpr char32_t kZeros[] = {
      0x660,   0x6F0,   0x7C0,   0x966,   0x9E6,   0xA66,   0xAE6,   0xB66,   0xBE6,   0xC66,
      0xCE6,   0xD66,   0xDE6,   0xE50,   0xED0,   0xF20,   0x1040,  0x1090,  0x17E0,  0x1810,
      0x1946,  0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,  0xA8D0,
      0xA900,  0xA9D0,  0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066, 0x110F0,
      0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0, 0x11950,
      0x11C50, 0x11D50, 0x11DA0, 0x16A60, 0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8, 0x1D7E2, 0x1D7EC,
      0x1D7F6, 0x1E140, 0x1E2F0, 0x1E950, 0x1FBF0};
  // Plain figures hold no byte past ASCII: one pass over them finds that.
  const auto past_ascii = std::find_if(selected.begin(), selected.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x80;
  });
  for (auto i = static_cast<std::size_t>(past_ascii - selected.begin()); i < selected.size();) {
    if (static_cast<unsigned char>(selected[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t code_point = 0;
    const std::size_t length = vb::DecodeCharacter(selected.substr(i), code_point);
    if (length == 0) {
      ++i;
      continue;
    }
    i += length;
    const auto* zero = std::upper_bound(std::begin(kZeros), std::end(kZeros), code_point);
    if (zero != std::begin(kZeros) && code_point - *(zero - 1) < 10) return true;
  }
  return false;
}

bool HasFiguresInFront(std::string_view selected) {
  std::size_t i = 0;
  const auto skip_blanks = [&] {
    while (i < selected.size() && vb::IsNumberBlank(selected[i])) ++i;
  };
  skip_blanks();
  if (i == selected.size()) return false;
  if (selected[i] == '&') {
    ++i;
    skip_blanks();
    if (i == selected.size()) return false;
    const char prefix = selected[i++];
    const bool hex = prefix == 'H' || prefix == 'h';
    if (!hex && prefix != 'O' && prefix != 'o') return false;
    skip_blanks();
    return i < selected.size() && is_radix_digit(selected[i], hex);
  }
  if (selected[i] == '+' || selected[i] == '-') ++i;
  bool point = false;
  for (; i < selected.size(); ++i) {
    const char c = selected[i];
    if (is_digit(c)) return true;
    if (vb::IsNumberBlank(c)) continue;
    if (c != '.' || point) return false;
    point = true;
  }
  return false;
}

}  // namespace converter
