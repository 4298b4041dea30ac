// The run's reading of the selected amount: the leading-number rule and the number-to-text
// rule, with digit grouping of either kind skipped and exponent forms written out in full.
#include "converter/amount.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vb/characters.h"
#include "vb/conversion.h"
#include "words_common/plain_figures.h"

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

}  // namespace

std::optional<std::string_view> PlainAmountText(std::string_view selected) {
  const std::optional<words_common::PlainFigures> figures =
      words_common::read_plain_figures(selected);
  if (!figures || figures->rounded) return std::nullopt;
  return figures->amount_text;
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
  const std::optional<words_common::PlainFigures> figures =
      words_common::read_plain_figures(selected);
  if (figures && !figures->rounded) {
    text.assign(figures->amount_text);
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
