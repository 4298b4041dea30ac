// The document host over a running office (LibreOffice Writer) reached through UNO: the
// application's active document and selection are those of a frame of the office's
// desktop, and every operation of host/document_host.h works on that live document.
//
// Positions count as in the other hosts: a character one, a paragraph end one, and the end
// of a table cell and of a table row one each. Variables are the document's User field
// masters. Every operation may raise vb::Error; a UNO exception met on the way is raised as
// a vb::Error naming the operation.
#pragma once

#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <memory>

#include "host/document_host.h"

namespace host::office {

// The application over a running office: its ActiveDocument and Selection are those of the
// frame set last (the desktop's current frame while none is set).
//
// The host reads a document's main text when it is first used and keeps it in step with
// its own edits; ranges it hands out follow those edits by the rules of host/document_host.h.
// SetFrame starts afresh (a run then sees the edits the user made since the last one), as
// does a frame that shows another document.
class OfficeApplication : public host::Application {
 public:
  virtual void SetFrame(const css::uno::Reference<css::frame::XFrame>& frame) = 0;
};

std::shared_ptr<OfficeApplication> NewOfficeApplication(
    const css::uno::Reference<css::uno::XComponentContext>& context);

}  // namespace host::office
