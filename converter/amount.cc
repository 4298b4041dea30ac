// The run's reading of the selected amount: the leading-number rule and the number-to-text
// rule, with digit grouping of either kind skipped and exponent forms written out in full.
#include "converter/amount.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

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

// The text of an amount of plain figures, written where the two rules would give the same:
// at most two decimals, and either at most fifteen significant digits, so the value read is
// the one written back, or sixteen to three hundred digits before the point, which are
// written in full. False for any other text.
bool plain_amount_text(std::string_view selected, std::string& text) {
  std::size_t i = 0;
  const std::size_t n = selected.size();
  while (i < n && selected[i] == '0') ++i;
  const std::size_t first = i;
  while (i < n && is_digit(selected[i])) ++i;
  const std::size_t whole_end = i;
  if (whole_end == 0) return false;  // no digit before the point
  std::size_t fraction_end = whole_end;
  if (i < n) {
    if (selected[i] != '.' || n - i > 3) return false;
    for (std::size_t k = i + 1; k < n; ++k) {
      if (!is_digit(selected[k])) return false;
    }
    fraction_end = n;
    while (fraction_end > i + 1 && selected[fraction_end - 1] == '0') --fraction_end;
    if (fraction_end == i + 1) fraction_end = whole_end;  // no decimal left: no point
  }
  // Up to fifteen significant digits the value is written back as read; from sixteen
  // digits before the point the number-to-text rule writes an exponent form, and the exact
  // digits are written instead. Between the two the rule rounds.
  const std::size_t whole_digits = whole_end - first;
  const std::size_t decimals = n > whole_end ? n - whole_end - 1 : 0;
  const bool exact = whole_digits + decimals <= 15;
  const bool written_in_full = whole_digits >= 16 && whole_digits <= 300;
  if (!exact && !written_in_full) return false;
  // The text is one stretch of the figures: from the first digit that is not a leading
  // zero, or from the last leading zero when the whole part is 0, to the last decimal kept.
  const std::size_t start = first == whole_end ? first - 1 : first;
  text.assign(selected.data() + start, fraction_end - start);
  return true;
}

}  // namespace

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
  if (!plain_amount_text(selected, text)) text = AmountText(selected);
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
