// The leading-number rule (vb::Val) on texts of any bytes: it raises nothing but 6; blanks,
// tabs and line feeds change nothing wherever they stand; a comma, a carriage return and a
// type character end the number; and a text of plain decimal figures reads as the correctly
// rounded double that strtod gives, or overflows where strtod gives an infinity.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "vb/conversion.h"
#include "vb/error.h"

namespace {

// The value, or the number of the error raised.
struct Reading {
  std::optional<double> value;
  std::int32_t error = 0;
  bool operator==(const Reading&) const = default;
};

Reading Read(std::string_view text) {
  try {
    return {vb::Val(text), 0};
  } catch (const vb::Error& error) {
    fuzz::CheckAllowed(error, {6}, "Val");
    return {std::nullopt, error.number()};
  }
}

std::string Story(const Reading& reading) {
  return reading.value ? std::to_string(*reading.value) : "error " + std::to_string(reading.error);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits with at most one point and at least one digit, nothing else.
bool IsPlainDecimal(std::string_view text) {
  bool point = false;
  bool digit = false;
  for (const char c : text) {
    if (IsDigit(c)) {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Reading reading = Read(text);

  std::string compact;
  for (const char c : text) {
    if (!vb::IsNumberBlank(c)) compact += c;
  }
  const Reading compact_reading = Read(compact);
  fuzz::Check(reading == compact_reading, "blanks are ignored wherever they stand",
              fuzz::Delimited(text) + " reads " + Story(reading) + ", without blanks " +
                  Story(compact_reading));

  // Whatever follows one of these characters plays no part.
  for (const char end : std::string_view(",\r%&!#@")) {
    if (text.find(end) != std::string::npos) continue;
    const Reading cut = Read(text + end + "5");
    fuzz::Check(reading == cut, "a comma, a paragraph mark or a type character ends the number",
                fuzz::Delimited(text) + " reads " + Story(reading) + ", followed by " +
                    fuzz::Delimited(std::string{end, '5'}) + " " + Story(cut));
  }

  if (IsPlainDecimal(text) && text.size() < 400) {
    // Past the largest double strtod gives an infinity, where Val raises overflow.
    const double read = std::strtod(text.c_str(), nullptr);
    const Reading expected = std::isinf(read) ? Reading{std::nullopt, 6} : Reading{read, 0};
    fuzz::Check(reading == expected, "plain figures read as strtod reads them",
                fuzz::Delimited(text) + " reads " + Story(reading) + ", strtod " + Story(expected));
  }
  return 0;
}
