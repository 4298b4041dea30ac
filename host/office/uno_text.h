// Small helpers at the edge of UNO: texts between UTF-8 and the office's strings, and UNO
// exceptions turned into the system's error.
#pragma once

#include <com/sun/star/uno/Exception.hpp>
#include <rtl/ustring.hxx>
#include <string>
#include <string_view>

#include "vb/error.h"

namespace host::office {

rtl::OUString ToOffice(std::string_view text);
std::string FromOffice(const rtl::OUString& text);

// 5 "The office could not " and what it could not do, with the office's own message.
vb::Error office_failed(std::string_view action, const css::uno::Exception& error);

// Runs `step`; a UNO exception raised in it is raised as office_failed(action, ...).
template <class Step>
auto InOffice(std::string_view action, Step&& step) -> decltype(step()) {
  try {
    return step();
  } catch (const css::uno::Exception& error) {
    throw office_failed(action, error);
  }
}

}  // namespace host::office
