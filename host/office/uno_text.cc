// Texts and errors at the edge of UNO.
#include "host/office/uno_text.h"

#include <rtl/textenc.h>

#include <rtl/string.hxx>

namespace host::office {

// The length is passed along, so `text` needs no terminating zero.
rtl::OUString ToOffice(std::string_view text) {
  return rtl::OUString(text.data(), static_cast<sal_Int32>(text.size()), RTL_TEXTENCODING_UTF8);
}

std::string FromOffice(const rtl::OUString& text) {
  const rtl::OString bytes = rtl::OUStringToOString(text, RTL_TEXTENCODING_UTF8);
  return std::string(bytes.getStr(), static_cast<std::size_t>(bytes.getLength()));
}

// `action` completes the sentence, as in "The office could not change the document's text: ...".
// Without a message from the office the colon is left out too. The error is returned, and InOffice
// throws it.
vb::Error office_failed(std::string_view action, const css::uno::Exception& error) {
  std::string description = "The office could not ";
  description += action;
  const std::string message = FromOffice(error.Message);
  if (!message.empty()) description += ": " + message;
  return vb::invalid_procedure_call(description);
}

}  // namespace host::office
