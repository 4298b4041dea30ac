// Text rules of the runtime: trimming removes the space character only (a tab or a
// paragraph mark stays); letter case changes the ASCII letters A-Z and a-z and leaves every
// other character, non-ASCII included, as it is.
#pragma once

#include <string>
#include <string_view>

namespace vb {

std::string LTrim(std::string_view text);
std::string RTrim(std::string_view text);
std::string Trim(std::string_view text);

std::string UCase(std::string_view text);
std::string LCase(std::string_view text);

// StrConv with vbProperCase: every letter lower-cased, then the first character of each
// word upper-cased. Words are separated by exactly the characters 0, 9, 10, 11, 12, 13
// and 32; "-", "'", "*" and digits do not start a word.
std::string ProperCase(std::string_view text);

}  // namespace vb
