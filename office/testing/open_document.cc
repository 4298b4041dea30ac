// An open document of a test's office, read and stored through UNO.
#include "office/testing/open_document.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/document/XUndoManagerSupplier.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>

#include "host/office/office_file.h"
#include "office/uno_text.h"

namespace office::testing {

namespace uno = css::uno;

// UNO_QUERY_THROW raises the office's RuntimeException when the document is null or has no text
// body, as a spreadsheet, so a wrong document does not read as an empty text.
std::string MainText(const uno::Reference<css::lang::XComponent>& document) {
  return FromOffice(uno::Reference<css::text::XTextDocument>(document, uno::UNO_QUERY_THROW)
                        ->getText()
                        ->getString());
}

std::optional<std::string> Variable(const uno::Reference<css::lang::XComponent>& document,
                                    const std::string& name) {
  const auto masters =
      uno::Reference<css::text::XTextFieldsSupplier>(document, uno::UNO_QUERY_THROW)
          ->getTextFieldMasters();
  // The office lists User field masters under this prefix and the variable's name, so a variable
  // Payee is looked up as com.sun.star.text.fieldmaster.User.Payee.
  const OUString master = ToOffice("com.sun.star.text.fieldmaster.User." + name);
  // Asked first because getByName raises an exception for a name that is missing. An absent
  // variable gives nullopt, one with empty content an empty string.
  if (!masters->hasByName(master)) return std::nullopt;
  OUString content;
  // The >>= leaves content as it was, that is empty, when the property holds no string.
  uno::Reference<css::beans::XPropertySet>(masters->getByName(master), uno::UNO_QUERY_THROW)
      ->getPropertyValue("Content") >>= content;
  return FromOffice(content);
}

uno::Reference<css::document::XUndoManager> UndoOf(
    const uno::Reference<css::lang::XComponent>& document) {
  return uno::Reference<css::document::XUndoManagerSupplier>(document, uno::UNO_QUERY_THROW)
      ->getUndoManager();
}

void StoreTo(const uno::Reference<css::lang::XComponent>& document,
             const std::filesystem::path& path, const std::string& filter) {
  css::beans::PropertyValue property;
  property.Name = "FilterName";
  property.Value <<= ToOffice(filter);
  // storeToURL writes a copy and keeps the document's own location, which storeAsURL would change.
  uno::Reference<css::frame::XStorable>(document, uno::UNO_QUERY_THROW)
      ->storeToURL(ToOffice(host::office::FileUrl(path)),
                   uno::Sequence<css::beans::PropertyValue>(&property, 1));
}

}  // namespace office::testing
