// The parameter block: the markers "!@#" found in the active document, the place they mark
// and the settings between the first two.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "converter/front_end.h"
#include "converter/messages.h"
#include "vb/characters.h"
#include "vb/error.h"
#include "vb/msgbox.h"
#include "vb/strings.h"

namespace converter {
namespace {

// A marker's start plus the marker's length, a 32-bit position.
std::int32_t behind_marker(std::int32_t start) {
  constexpr auto kLength = static_cast<std::int32_t>(kMarker.size());
  if (start > std::numeric_limits<std::int32_t>::max() - kLength) throw vb::overflow();
  return start + kLength;
}

// The first comma: its byte offset, or npos, and its position, a 16-bit number that counts
// characters from 1 (0 when there is none).
struct Comma {
  std::size_t at;
  vb::Integer position;
};
Comma first_comma(std::string_view text) {
  const auto at = text.find(',');
  if (at == std::string_view::npos) return {at, 0};
  return {at, vb::Integer::from(static_cast<std::int64_t>(vb::Len(text.substr(0, at))) + 1)};
}

}  // namespace

vb::Integer FrontEnd::Check_params() {
  const auto document = Application().ActiveDocument();
  const auto found = document->Content();
  vb::Integer count = -1;
  std::vector<std::int32_t> positions;
  while (found->FindExecute(kMarker)) {
    count += 1;
    positions.push_back(found->Start());
  }
  if (count == 0) {
    MARK_RNG = document->Range(positions[0], behind_marker(positions[0]));
  } else if (count >= 1) {
    MARK_RNG = document->Range(positions[0], behind_marker(positions[1]));
    SPLIT_PARAMS(document->Range(behind_marker(positions[0]), positions[1])->Text());
  }
  if (count > 1) vb::MsgBox(kMoreThanTwoMarkersMessage);
  return count;
}

void FrontEnd::SPLIT_PARAMS(const std::string& INS) {
  static constexpr std::string_view kNames[] = {kUnit1Variable, kUnit2Variable, kCaseVariable};
  std::string rest = vb::Trim(INS);
  vb::Integer k = 0;
  for (Comma comma = first_comma(rest); comma.position != 0; comma = first_comma(rest)) {
    k += 1;
    if (k == 4) {
      vb::MsgBox(kMoreThanThreeParametersMessage);
      return;
    }
    // The parameter and its comma: as many characters as the position counts.
    const std::size_t length = comma.at + 1;
    if (vb::Trim(std::string_view(rest).substr(0, length)) != ",") {
      const std::string name(kNames[k - 1]);
      const std::string value = rest.substr(0, length - 1);
      if (V_EXISTS(name) == 0) {
        Workbook().Variables()->Add(name, value);
      } else {
        Workbook().Variables()->Item(name)->SetValue(value);
      }
    }
    rest.erase(0, length);
  }
}

}  // namespace converter
