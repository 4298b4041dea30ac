// Numbers read from texts and written as texts, the way the runtime's Val and CStr do it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vb {

// The leading-number rule (Val): blanks, tabs, line feeds and carriage returns are skipped
// wherever they stand; an optional sign, digits with at most one ".", an optional exponent
// (E or D, either case, optional sign, digits); "&H" and "&O" read hexadecimal and octal
// whole numbers. Reading stops at the first character that cannot continue the number, so
// a comma stops it; a text with no number in front reads as 0.
// Raises overflow() for an infinite result and type_mismatch() for a "%" or "&" type
// suffix after a number with decimals. A "%", "&" or "!" suffix makes the value a 16-bit,
// 32-bit or single-precision number and raises overflow() when it does not fit.
double Val(std::string_view text);

// The text of a double (CStr): at most 15 significant digits, no grouping, "." as the
// point, no trailing zeros, no point for a whole value; fixed notation for small values
// that fit in about 15 decimal places, exponent form ("1E+15", "1.23456789E-08") from
// 1E+15 up and for smaller values that do not fit. Exact decimal ties round away from
// zero. Negative zero is "0". Raises overflow() for an infinity or a NaN, which no value of
// the runtime can hold.
std::string CStr(double value);

// The text of a single-precision number: the same rule with at most 7 significant digits
// (6.02f gives "6.02", 654322.25f gives "654322.3").
std::string CStr(float value);

// CInt: rounds half to even; raises overflow() outside the 16-bit range.
std::int16_t CInt(double value);

}  // namespace vb
