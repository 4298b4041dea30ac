// The pieces both word engines build on.
#include "words_common/engine_pieces.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "vb/characters.h"
#include "vb/error.h"
#include "vb/msgbox.h"

namespace words_common {

namespace {

constexpr std::string_view kBlank = " ";
constexpr std::string_view kDecimalsPrompt = "Only first two decimal places will be considered.";
constexpr std::string_view kDecimalsTitle = "More than two decimal positions";
constexpr std::string_view kNegativeAmount =
    "The amount is negative: only amounts of zero or more can be written in words";

// The value of a single character: its digit, or 0 for any other character.
std::int64_t character_value(char c) { return is_digit(c) ? c - '0' : 0; }

// A value as a table index: rounded half to even, as the runtime rounds an index. Past the
// runtime's 32-bit index range it overflows.
std::int64_t table_index(double value) {
  if (!(value >= std::numeric_limits<std::int32_t>::min() &&
        value <= std::numeric_limits<std::int32_t>::max())) {
    throw vb::overflow();
  }
  const auto whole = static_cast<std::int64_t>(value);
  if (static_cast<double>(whole) == value) return whole;
  return static_cast<std::int64_t>(std::nearbyint(value));
}

}  // namespace

void INIT_ARR(WordTables& tables) { tables.Fill(); }

Phrase two_digit_words(const WordTables& tables, std::string_view g) {
  return two_digit_words(tables, g, value_of(g));
}

Phrase two_digit_words(const WordTables& tables, std::string_view g, double v) {
  if (v < 20) return {tables.ONES_ARR()[table_index(v)], {}, {}};
  const std::string& tens = tables.TENS_ARR()[character_value(g.front())];
  const std::int64_t last = character_value(g.back());
  if (last == 0) return {tens, {}, {}};
  return {tens, kBlank, tables.ONES_ARR()[last]};
}

std::optional<AmountText> cut_amount(std::string_view ch_amt) {
  for (const char c : ch_amt) {
    if (c == '-') throw vb::invalid_procedure_call(kNegativeAmount);
    if (!vb::IsNumberBlank(c)) break;
  }

  const std::size_t point = ch_amt.find('.');
  if (point == std::string_view::npos) return AmountText{ch_amt, {}, 0};

  // The point's position, counted in characters from 1, is a 16-bit number.
  if (vb::Len(ch_amt.substr(0, point)) >= std::numeric_limits<std::int16_t>::max()) {
    throw vb::overflow();
  }
  const vb::Characters R(ch_amt.substr(point + 1));
  if (R.size() > 2 && vb::MsgBox(kDecimalsPrompt, vb::MsgBoxButtons::kOkCancel, kDecimalsTitle) ==
                          vb::MsgBoxResult::kCancel) {
    return std::nullopt;
  }
  AmountText amount{ch_amt.substr(0, point), {}, 0};
  amount.hundredths_size = R.Left(2).copy(amount.hundredths_text.data(), 8);
  if (vb::Len(trimmed(amount.hundredths())) < 2) {
    amount.hundredths_text[amount.hundredths_size++] = '0';
  }
  return amount;
}

}  // namespace words_common
