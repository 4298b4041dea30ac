// Finishing the bare words: letter case, the unit of the hundredths, the main unit.
#include "converter/finish.h"

#include "converter/messages.h"
#include "vb/strings.h"

namespace converter {

std::string ConvertCase(std::string_view text, std::string_view KCASE_TXT) {
  const std::string keyword = vb::UCase(KCASE_TXT);
  if (keyword == "PROPER") return vb::ProperCase(text);
  if (keyword == "LOWER") return vb::LCase(text);
  return vb::UCase(text);
}

std::string ReplacePlaceholder(std::string_view text, std::string_view unit) {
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

std::string FinishWords(std::string_view words, std::string_view UNIT1_TXT,
                        std::string_view UNIT2_TXT, std::string_view KCASE_TXT) {
  const std::string cased = ConvertCase(words, KCASE_TXT);
  std::string finished(UNIT1_TXT);
  finished += ' ';
  finished += ReplacePlaceholder(cased, UNIT2_TXT);
  return finished;
}

}  // namespace converter
