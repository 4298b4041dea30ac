// How a run reads the amount in figures from the selected text and writes it back as the
// plain decimal text that the word engines take (step 3 of the run).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace converter {

// The amount text for the selected text. The value is read by the leading-number rule
// (vb::Val) and written by the number-to-text rule (vb::CStr), with two exceptions:
// - when the integer part of the amount is written in a valid digit grouping, its commas
//   are skipped («1,234.50» reads 1234.5). Both groupings are valid in both numberings,
//   since a text valid in both has one value: Indian «1,23,45,678» (one or two digits, then
//   groups of two, then a last group of three) and international «1,234,567» (one to three
//   digits, then groups of three). Any other comma still ends the number («12,50» reads 12,
//   «1,2345» reads 1, «1,234,» reads 1234);
// - when the number-to-text rule would write an exponent form (from 10^15 up, and for
//   tiny fractions), the result is instead the exact plain decimal digits of the amount as
//   written: no exponent, no rounding, no leading zeros, no trailing zeros after the point
//   («1234567890123456789» stays so, «1E15» gives «1000000000000000»).
// Raises what vb::Val raises (6 Overflow for an infinite value).
std::string AmountText(std::string_view selected);

// The same amount text written into `text`. An amount of plain figures (digits, then at
// most a point and two digits) that the rules give back unchanged but for leading zeros and
// trailing decimal zeros (at most fifteen significant digits, or sixteen or more digits
// before the point, written in full) is written directly and allocates nothing once the
// capacity of `text` holds it.
void AmountText(std::string_view selected, std::string& text);

// For such an amount of plain figures, the amount text as a part of `selected`, without a
// copy; nothing for every other text.
std::optional<std::string_view> PlainAmountText(std::string_view selected);

// Whether the leading-number rule finds figures at the front of the text: after blanks, a
// sign and a point, a digit; or a radix prefix ("&H", "&O") and a digit of its base. A text
// without them («Rs. 500», «-», the empty text) reads as 0 without saying so.
bool HasFiguresInFront(std::string_view selected);

// Whether the text holds a decimal digit of another script than 0 to 9 (Devanagari «१५००»,
// Arabic-Indic «١٥٠٠», fullwidth «１５００», any digit of Unicode's decimal digits): the
// leading-number rule does not read them, so an amount written in them reads as 0 (or as
// the figures 0 to 9 in front of them), and its user is told.
bool HoldsOtherDigits(std::string_view selected);

}  // namespace converter
