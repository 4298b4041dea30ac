// The check before saving: the variables, by the rule of a .docx package's XML.
#include "host/office/savable.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "host/memory/code_points.h"
#include "host/memory/memory_errors.h"

namespace host::office {
namespace {

// Gives the first code point that is refused, in text order, or nullopt when all pass, as for
// empty text.
std::optional<char32_t> Unwritable(std::string_view text) {
  for (const char32_t c : host::memory::DecodeUtf8(text)) {
    // U+001F counts as a control character here, U+0020 no longer does.
    const bool control = c < 0x20 && c != U'\t' && c != U'\n' && c != U'\r';
    if (control || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) return c;
  }
  return std::nullopt;
}

void Check(std::string_view what, std::string_view name, std::string_view text) {
  const auto c = Unwritable(text);
  if (!c) return;
  char code[16];
  // Pads to four digits, so 0xB reads "U+000B"; Unwritable returns nothing above 0xFFFF, so the
  // buffer is ample.
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*c));
  throw host::memory::cannot_save(std::string(what) + " \"" + std::string(name) + "\" holds " +
                                  code + ", which a .docx document cannot hold");
}

}  // namespace

// The first refusal throws out of the loop, so later variables go unchecked.
void CheckSavable(host::Document& document) {
  for (const auto& variable : document.Variables()->Enumerate()) {
    const std::string name = variable->Name();
    // The name is both label and checked text.
    Check("the name of the document variable", name, name);
    Check("the document variable", name, variable->Value());
  }
}

}  // namespace host::office
