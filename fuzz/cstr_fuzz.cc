// The number-to-text rule (vb::CStr) on doubles and singles of any bits: every finite value
// gives a text of the rule's form with at most 15 (7) significant digits, which Val reads
// back to the same value to 15 (7) digits and which writes again as the same text (the
// largest doubles, whose 15 digits lie past the largest double, read back as overflow 6);
// infinities and NaNs raise 6.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "vb/conversion.h"
#include "vb/error.h"

namespace {

// "-", digits, an optional point with digits that do not end in 0, an optional exponent
// "E+dd" or "E-dd"; returns the number of significant digits, or -1 for another form.
int SignificantDigits(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  std::string digits;
  const std::size_t start = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') digits += text[i++];
  if (i == start) return -1;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fraction = ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') digits += text[i++];
    if (i == fraction || text[i - 1] == '0') return -1;
  }
  if (i < text.size() && text[i] == 'E') {
    if (++i >= text.size() || (text[i] != '+' && text[i] != '-')) return -1;
    const std::size_t exponent = ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == exponent) return -1;
  }
  if (i != text.size()) return -1;
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 1;
  const std::size_t last = digits.find_last_not_of('0');
  return static_cast<int>(last - first + 1);
}

template <class Number>
void CheckRoundTrip(Number value, int most_digits, Number tolerance) {
  std::string text;
  try {
    text = vb::CStr(value);
  } catch (const vb::Error& error) {
    fuzz::CheckAllowed(error, {6}, "CStr");
    fuzz::Check(!std::isfinite(value), "CStr raises only for infinities and NaNs",
                std::to_string(value));
    return;
  }
  fuzz::Check(std::isfinite(value), "CStr raises for infinities and NaNs", text);
  const int digits = SignificantDigits(text);
  fuzz::Check(digits >= 1 && digits <= most_digits, "the text has the rule's form",
              fuzz::Delimited(text));
  // The largest doubles round up to 15 digits past the largest double, which reads as an
  // overflow, as it does in the runtime.
  double read = 0;
  try {
    read = vb::Val(text);
  } catch (const vb::Error& error) {
    fuzz::CheckAllowed(error, {6}, "Val of a CStr text");
    fuzz::Check(std::fabs(value) > std::numeric_limits<double>::max() / (1 + 5e-15),
                "only the largest doubles overflow when read back", fuzz::Delimited(text));
    return;
  }
  const auto back = static_cast<Number>(read);
  fuzz::Check(vb::CStr(back) == text, "the text reads back to a value that writes the same",
              fuzz::Delimited(text) + " reads back as " + fuzz::Delimited(vb::CStr(back)));
  if (std::fabs(value) >= std::numeric_limits<Number>::min()) {
    fuzz::Check(std::fabs(back - value) <= std::fabs(value) * tolerance,
                "the text holds the value to its digits",
                fuzz::Delimited(text) + " for " + std::to_string(value));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= sizeof(double)) {
    double value;
    std::memcpy(&value, data, sizeof value);
    CheckRoundTrip(value, 15, 5.2e-15);
  }
  if (size >= sizeof(float)) {
    float value;
    std::memcpy(&value, data + size - sizeof value, sizeof value);
    CheckRoundTrip(value, 7, 5.7e-7f);
  }
  return 0;
}
