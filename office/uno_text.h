// Texts between the office's UTF-16 strings and the system's UTF-8 strings.
#pragma once

#include <rtl/ustring.hxx>
#include <string>
#include <string_view>

namespace office {

using rtl::OString;
using rtl::OUString;

inline OUString ToOffice(std::string_view text) {
  return OUString(text.data(), static_cast<sal_Int32>(text.size()), RTL_TEXTENCODING_UTF8);
}

inline std::string FromOffice(const OUString& text) {
  const OString bytes = OUStringToOString(text, RTL_TEXTENCODING_UTF8);
  return std::string(bytes.getStr(), static_cast<std::size_t>(bytes.getLength()));
}

}  // namespace office
