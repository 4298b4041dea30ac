// How tests and fuzz checks show a text in a message: between «», so that blanks at its
// ends can be seen; in a printed value, its control characters written out as well ("\r",
// "\x01"), the rest as it is, non-ASCII included. Header-only, for test programs.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace vb::testing {

inline std::string Delimited(std::string_view text) { return "«" + std::string(text) + "»"; }

inline std::string Escaped(std::string_view text) {
  std::string out = "«";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02X", byte);
      out += code;
    } else {
      out += c;
    }
  }
  return out + "»";
}

}  // namespace vb::testing
