// Numbers read from texts by the system's leading-number rule (Val) and written as texts the
// way the runtime's CStr writes them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vb {

// The leading-number rule (Val), as this system reads an amount in figures. Blanks, tabs
// and line feeds are ignored wherever they stand, between digits too; a carriage return (a
// paragraph mark) is not: it ends the number like any other character that cannot continue
// it. Then an optional sign, digits with at most one ".", and an optional exponent: "E" in
// either case, an optional sign, digits. "&H" and "&O" read hexadecimal and octal whole
// numbers (small values wrap to 16 bits, larger ones to 32, the largest stay 64-bit).
// Reading stops at the first character that cannot continue the number, and what has been
// read is the value. A comma stops it, and so do the letter "D" and the characters "%", "&",
// "!", "#" and "@", which neither convert nor refuse the value («35000%» reads 35000,
// «50.5%» 50.5, «999999999!» 999999999). A text with no number in front reads as 0.
// This rule is the system's own. The runtime the system was first written for reads
// differently in four points: it skips carriage returns, takes "D" as an exponent letter,
// lets a type character convert the value or refuse it, and skips no blank between "&" and
// the letter of a radix.
// Raises overflow() for a decimal value too large for a double.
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

// Whether the leading-number rule ignores the character wherever it stands.
constexpr bool IsNumberBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// CInt: rounds half to even; raises overflow() outside the 16-bit range.
std::int16_t CInt(double value);

}  // namespace vb
