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

}  // namespace converter
