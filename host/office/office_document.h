// A live Writer document behind the host interfaces: its main text, its view's selection,
// its bookmarks and its User field masters as variables.
#pragma once

#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <memory>

#include "host/document_host.h"

namespace host::office {

class OfficeDocument : public host::Document {
 public:
  // The selection of the document's view.
  virtual std::shared_ptr<host::Selection> Selection() = 0;
};

// The document shown by `controller`; raises no_document() for a controller without a text
// document.
std::shared_ptr<OfficeDocument> DocumentOf(
    const css::uno::Reference<css::frame::XController>& controller);

}  // namespace host::office
