// Val, CStr and CInt: the runtime's conversions between texts and numbers. Both directions
// are on the path of every conversion of an amount, so they work in fixed buffers on the
// stack and hand the exact decimal work to <charconv>, which is correctly rounded.
#include "vb/conversion.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <system_error>

#include "vb/error.h"

namespace vb {

namespace {

// ---- Reading -------------------------------------------------------------------------

bool is_blank(char c) { return IsNumberBlank(c); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// More significant digits than any double needs to round correctly (at most 767 matter).
constexpr std::size_t kKeptDigits = 800;
// An exponent beyond this over- or underflows whatever the digits are.
constexpr std::int64_t kExponentCap = 1'000'000'000;

constexpr std::array<double, 23> kPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The significant digits of a decimal number and its power of ten: value = digits × 10^scale.
// Digits past kKeptDigits are dropped, remembering only whether one of them was not zero.
class DecimalDigits {
 public:
  void add(char digit, bool after_point) {
    if (count_ == 0 && digit == '0') {
      if (after_point) --scale_;
      return;
    }
    if (count_ < kKeptDigits) {
      digits_[count_++] = digit;
      if (count_ <= 15) leading_ = leading_ * 10 + static_cast<std::uint64_t>(digit - '0');
      if (after_point) --scale_;
      return;
    }
    if (digit != '0') inexact_ = true;
    if (!after_point) ++scale_;
  }

  // The correctly rounded double of digits × 10^(scale + exponent); raises overflow() when
  // it is too large for a double. Too small a value reads as 0.
  double value(std::int64_t exponent) const {
    if (count_ == 0) return 0.0;
    const std::int64_t scale = scale_ + exponent;
    const std::int64_t magnitude = static_cast<std::int64_t>(count_) + scale - 1;
    if (magnitude > std::numeric_limits<double>::max_exponent10) throw overflow();
    if (magnitude < 2 * std::numeric_limits<double>::min_exponent10) return 0.0;
    // Up to 15 digits and a power of ten that is itself exact: one rounding, so exact.
    if (count_ <= 15 && scale >= -22 && scale <= 22) {
      const double leading = static_cast<double>(leading_);
      const auto power = kPowersOfTen[static_cast<std::size_t>(scale < 0 ? -scale : scale)];
      return scale < 0 ? leading / power : leading * power;
    }
    std::array<char, kKeptDigits + 32> text;
    char* end = std::copy_n(digits_.begin(), count_, text.begin());
    std::int64_t written_scale = scale;
    if (inexact_) {
      // A final 1 stands for the dropped digits, so a near tie still rounds the right way.
      *end++ = '1';
      --written_scale;
    }
    *end++ = 'e';
    end = std::to_chars(end, text.end(), written_scale).ptr;
    double result = 0.0;
    const auto [rest, error] = std::from_chars(text.data(), end, result);
    if (error == std::errc::result_out_of_range) {
      if (magnitude > 0) throw overflow();
      return 0.0;
    }
    if (std::isinf(result)) throw overflow();
    return result;
  }

 private:
  std::array<char, kKeptDigits> digits_;
  std::size_t count_ = 0;
  std::int64_t scale_ = 0;
  std::uint64_t leading_ = 0;  // the value of the digits while there are at most 15
  bool inexact_ = false;
};

std::size_t skip_blanks(std::string_view text, std::size_t i) {
  while (i < text.size() && is_blank(text[i])) ++i;
  return i;
}

// Round half to even, the rounding of every conversion to a whole number.
double round_half_even(double value) {
  const double floor = std::floor(value);
  const double fraction = value - floor;
  if (fraction > 0.5) return floor + 1;
  if (fraction < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1;
}

// The value as a whole number of the range [low, high], rounded half to even; raises
// overflow() outside it.
double to_whole(double value, double low, double high) {
  const double rounded = round_half_even(value);
  if (!(rounded >= low && rounded <= high)) throw overflow();
  return rounded;
}

std::int64_t wrap_to_16_bits(std::uint64_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}
std::int64_t wrap_to_32_bits(std::uint64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

int digit_value(char c, int base) {
  int digit = base;
  if (is_digit(c)) {
    digit = c - '0';
  } else if (c >= 'A' && c <= 'F') {
    digit = c - 'A' + 10;
  } else if (c >= 'a' && c <= 'f') {
    digit = c - 'a' + 10;
  }
  return digit < base ? digit : -1;
}

// "&H…" or "&O…", from just after the "&". The width of the result follows the number of
// hexadecimal digits, or the size of an octal value: small numbers wrap to 16 bits, larger
// ones to 32 bits, the largest stay 64-bit. Leading zeros do not count.
double radix_value(std::string_view text, std::size_t i) {
  i = skip_blanks(text, i);
  if (i >= text.size()) return 0.0;
  const char prefix = text[i++];
  const bool hex = prefix == 'H' || prefix == 'h';
  if (!hex && prefix != 'O' && prefix != 'o') return 0.0;
  const int base = hex ? 16 : 8;
  const unsigned shift = hex ? 4 : 3;

  std::uint64_t value = 0;
  int digits = 0;
  for (; i < text.size(); ++i) {
    if (is_blank(text[i])) continue;
    const int digit = digit_value(text[i], base);
    // A digit that would carry the value past 64 bits ends the number.
    if (digit < 0 || value > (std::numeric_limits<std::uint64_t>::max() >> shift)) break;
    if (digits == 0 && digit == 0) continue;
    value = (value << shift) | static_cast<std::uint64_t>(digit);
    ++digits;
  }

  const bool wide = hex ? digits > 8 : value > 0xFFFF'FFFFu;
  const bool long_width = hex ? digits > 4 : value > 0xFFFFu;
  const bool integer_width = hex ? digits > 2 : value > 0xFFu;
  if (wide) return static_cast<double>(static_cast<std::int64_t>(value));
  if (long_width) return static_cast<double>(wrap_to_32_bits(value));
  if (integer_width) return static_cast<double>(wrap_to_16_bits(value));
  return static_cast<double>(value);
}

// A decimal number from its first non-blank character.
double decimal_value(std::string_view text, std::size_t i) {
  bool negative = false;
  if (text[i] == '-') {
    negative = true;
    ++i;
  } else if (text[i] == '+') {
    ++i;
  }

  DecimalDigits digits;
  bool after_point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (is_blank(c)) continue;
    if (is_digit(c)) {
      digits.add(c, after_point);
      continue;
    }
    if (c == '.' && !after_point) {
      after_point = true;
      continue;
    }
    break;
  }

  std::int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    bool exponent_negative = false;
    bool sign_read = false;
    bool digit_read = false;
    for (++i; i < text.size(); ++i) {
      const char c = text[i];
      if (is_blank(c)) continue;
      if (is_digit(c)) {
        exponent = std::min(exponent * 10 + (c - '0'), kExponentCap);
        digit_read = true;
        continue;
      }
      // One sign, and only in front of the exponent's digits.
      if ((c == '+' || c == '-') && !sign_read && !digit_read) {
        sign_read = true;
        exponent_negative = c == '-';
        continue;
      }
      break;
    }
    if (exponent_negative) exponent = -exponent;
  }

  const double value = digits.value(exponent);
  return negative ? -value : value;
}

// ---- Writing -------------------------------------------------------------------------

constexpr int kDoubleDigits = 15;
constexpr int kSingleDigits = 7;
// Digits of the probe expansion: enough that a rounding decision is plain from it unless the
// value sits on a tie or within a few units of its 20th digit from one.
constexpr int kProbeDigits = 20;
// More digits than the exact decimal expansion of any double has (at most 767 significant).
constexpr int kExactDigits = 800;

// The number of significant digits in the exact decimal expansion of a positive double whose
// first digit stands for 10^exponent (or one place less): a binary fraction with p places
// after the point has exactly p decimal places.
int exact_digit_count(double magnitude, int exponent) {
  int binary_exponent = 0;
  const double fraction = std::frexp(magnitude, &binary_exponent);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  binary_exponent += std::countr_zero(mantissa) - 64;
  const int places = binary_exponent < 0 ? -binary_exponent : 0;
  return exponent + 1 + places;
}

// A positive number rounded to `count` significant digits: digits[0..count) and the power
// of ten of the first digit.
struct Rounded {
  std::array<char, 17> digits;
  int count;
  int exponent;
};

// Splits to_chars' scientific form "d.ddde±xx" into its digits and exponent.
int read_scientific(const char* first, const char* last, char* digits, int* exponent) {
  int count = 0;
  const char* p = first;
  for (; p != last && *p != 'e'; ++p) {
    if (*p != '.') digits[count++] = *p;
  }
  ++p;
  const bool negative = *p == '-';
  ++p;
  int value = 0;
  std::from_chars(p, last, value);
  *exponent = negative ? -value : value;
  return count;
}

// The digits of a value that is a short decimal: the value times a power of ten is a whole
// number R below 2^53 whose decimal R × 10^-p reads back as the value. R × 10^-p is then the
// value rounded to `count` digits, when R has no more significant digits than that (a
// normal double is far closer to it than half a unit of the 15th digit). Most amounts are
// such values, and this is the quick way to their digits.
bool round_short_decimal(double magnitude, int count, Rounded* rounded) {
  constexpr double kWholeLimit = 9007199254740992.0;  // 2^53
  if (magnitude < std::numeric_limits<double>::min()) return false;
  for (std::size_t places = 0; places < kPowersOfTen.size(); ++places) {
    const double scaled = magnitude * kPowersOfTen[places];
    if (scaled >= kWholeLimit) return false;
    if (scaled != std::floor(scaled) || scaled / kPowersOfTen[places] != magnitude) continue;
    std::array<char, 20> digits;
    const char* end = std::to_chars(digits.data(), digits.data() + digits.size(),
                                    static_cast<std::uint64_t>(scaled))
                          .ptr;
    const int length = static_cast<int>(end - digits.data());
    int significant = length;
    while (significant > 1 && digits[static_cast<std::size_t>(significant - 1)] == '0') {
      --significant;
    }
    if (significant > count) return false;
    std::fill(rounded->digits.begin(), rounded->digits.end(), '0');
    std::copy_n(digits.begin(), significant, rounded->digits.begin());
    rounded->exponent = length - 1 - static_cast<int>(places);
    return true;
  }
  return false;
}

Rounded round_to_digits(double magnitude, int count) {
  Rounded rounded{};
  rounded.count = count;
  if (round_short_decimal(magnitude, count, &rounded)) return rounded;

  // The shortest text that reads back as the value: when it has no more digits than asked
  // for, it is the value rounded to that many digits (a normal double is far closer to it
  // than half a unit of the 15th digit; a subnormal one need not be).
  std::array<char, 32> shortest;
  const auto shortest_end = std::to_chars(shortest.data(), shortest.data() + shortest.size(),
                                          magnitude, std::chars_format::scientific)
                                .ptr;
  std::array<char, 20> shortest_digits;
  const int shortest_count =
      read_scientific(shortest.data(), shortest_end, shortest_digits.data(), &rounded.exponent);
  if (shortest_count <= count && magnitude >= std::numeric_limits<double>::min()) {
    std::fill(rounded.digits.begin(), rounded.digits.end(), '0');
    std::copy_n(shortest_digits.begin(), shortest_count, rounded.digits.begin());
    return rounded;
  }

  // Round the exact value half away from zero: up exactly when the first dropped digit of
  // the exact expansion is 5 or more. A value with few exact digits is written out whole;
  // otherwise a probe shows that digit, unless everything after it reads as zeros, where the
  // probe's own rounding may have carried into it and the whole expansion decides.
  const int exact_count = exact_digit_count(magnitude, rounded.exponent);
  std::array<char, kExactDigits + 16> text;
  std::array<char, kExactDigits> digits;
  const auto write = [&](int digit_count) {
    const auto end = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                   std::chars_format::scientific, digit_count - 1)
                         .ptr;
    read_scientific(text.data(), end, digits.data(), &rounded.exponent);
  };
  write(std::clamp(exact_count, count + 1, kProbeDigits));
  if (exact_count > kProbeDigits &&
      std::all_of(digits.begin() + count + 1, digits.begin() + kProbeDigits,
                  [](char c) { return c == '0'; })) {
    write(exact_count);
  }
  const char decisive = digits[static_cast<std::size_t>(count)];
  std::copy_n(digits.begin(), count, rounded.digits.begin());
  if (decisive >= '5') {
    int i = count - 1;
    while (i >= 0 && rounded.digits[static_cast<std::size_t>(i)] == '9') {
      rounded.digits[static_cast<std::size_t>(i--)] = '0';
    }
    if (i < 0) {
      rounded.digits[0] = '1';
      ++rounded.exponent;
    } else {
      ++rounded.digits[static_cast<std::size_t>(i)];
    }
  }
  return rounded;
}

// The text of a number with at most `significant` digits (15 for a double, 7 for a single).
std::string number_text(double value, int significant) {
  if (!std::isfinite(value)) throw overflow();
  if (value == 0.0) return "0";  // negative zero too

  const Rounded rounded = round_to_digits(std::fabs(value), significant);
  const char* digits = rounded.digits.data();
  int count = rounded.count;
  while (count > 1 && digits[count - 1] == '0') --count;
  const int exponent = rounded.exponent;
  const int fraction_digits = count - 1;  // mantissa digits after its point

  // Exponent form for large values and for small ones that do not fit in `significant`
  // decimal places.
  const bool exponent_form = (exponent >= significant || exponent < -4) &&
                             std::abs(exponent) + std::max(fraction_digits - 1, 0) >= significant;

  // At most a sign, "0.", 14 zeros and 15 digits; the text is made once, from the buffer.
  std::array<char, 48> text;
  char* end = text.data();
  const auto put = [&end](const char* from, int length) { end = std::copy_n(from, length, end); };
  const auto zeros = [&end](int length) { end = std::fill_n(end, length, '0'); };
  if (value < 0) *end++ = '-';
  if (exponent_form) {
    *end++ = digits[0];
    if (count > 1) {
      *end++ = '.';
      put(digits + 1, fraction_digits);
    }
    *end++ = 'E';
    *end++ = exponent < 0 ? '-' : '+';
    const int shown = std::abs(exponent);
    if (shown < 10) *end++ = '0';
    end = std::to_chars(end, text.data() + text.size(), shown).ptr;
  } else if (exponent < 0) {
    put("0.", 2);
    zeros(-exponent - 1);
    put(digits, count);
  } else {
    const int whole_digits = exponent + 1;
    const int written = std::min(count, whole_digits);
    put(digits, written);
    zeros(whole_digits - written);
    if (count > whole_digits) {
      *end++ = '.';
      put(digits + whole_digits, count - whole_digits);
    }
  }
  return std::string(text.data(), end);
}

}  // namespace

double Val(std::string_view text) {
  const std::size_t start = skip_blanks(text, 0);
  if (start == text.size()) return 0.0;
  if (text[start] == '&') return radix_value(text, start + 1);
  return decimal_value(text, start);
}

std::string CStr(double value) { return number_text(value, kDoubleDigits); }

std::string CStr(float value) { return number_text(static_cast<double>(value), kSingleDigits); }

std::int16_t CInt(double value) {
  return static_cast<std::int16_t>(to_whole(value, std::numeric_limits<std::int16_t>::min(),
                                            std::numeric_limits<std::int16_t>::max()));
}

}  // namespace vb
