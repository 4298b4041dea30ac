// The finishing as its steps name it, one step after another over texts of their own: the
// reference that the tests and the benchmark hold the one-pass finishing of finish.h to.
// Header-only, for test programs and benchmarks.
#pragma once

#include <string>
#include <string_view>

#include "converter/messages.h"
#include "vb/strings.h"

namespace converter::testing {

// The text in the letter case that a case keyword selects: the keyword in upper case
// "PROPER" gives proper case, "LOWER" lower case, anything else (the empty text included)
// upper case. The keyword is compared as given; blanks around it count.
inline std::string ConvertCase(std::string_view text, std::string_view KCASE_TXT) {
  const std::string keyword = vb::UCase(KCASE_TXT);
  if (keyword == "PROPER") return vb::ProperCase(text);
  if (keyword == "LOWER") return vb::LCase(text);
  return vb::UCase(text);
}

// Every "**" of the text replaced by `unit`, left to right, without overlaps.
inline std::string ReplacePlaceholder(std::string_view text, std::string_view unit) {
  std::string result;
  std::size_t from = 0;
  for (std::size_t at = text.find(kPlaceholder); at != std::string_view::npos;
       at = text.find(kPlaceholder, from)) {
    result.append(text.substr(from, at - from)).append(unit);
    from = at + kPlaceholder.size();
  }
  result.append(text.substr(from));
  return result;
}

}  // namespace converter::testing
