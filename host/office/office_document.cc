// A live Writer document through UNO.
#include "host/office/office_document.h"

#include <com/sun/star/text/XTextDocument.hpp>

#include "host/memory/memory_errors.h"

namespace host::office {

std::shared_ptr<OfficeDocument> DocumentOf(
    const css::uno::Reference<css::frame::XController>& controller) {
  css::uno::Reference<css::text::XTextDocument> text(controller->getModel(), css::uno::UNO_QUERY);
  if (!text.is()) throw host::memory::no_document();
  throw host::memory::no_document();
}

}  // namespace host::office
