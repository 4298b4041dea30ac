// Texts between the office's UTF-16 strings and the system's UTF-8 strings, for the
// extension's code: the office host's own conversions (host/office/uno_text.h) under the
// extension's names.
#pragma once

#include <rtl/string.hxx>
#include <rtl/ustring.hxx>

#include "host/office/uno_text.h"

namespace office {

using host::office::FromOffice;
using host::office::ToOffice;
using rtl::OString;
using rtl::OUString;

}  // namespace office
