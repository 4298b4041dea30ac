// The runtime's message box as Orvel's own dialog over the document window.
#include "office/office_message_box.h"

#include <com/sun/star/awt/XWindowPeer.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <utility>

#include "office/message_dialog.h"
#include "office/uno_text.h"
#include "vb/error.h"

namespace office {

namespace uno = css::uno;
namespace awt = css::awt;

OfficeMessageBox::OfficeMessageBox(uno::Reference<uno::XComponentContext> context)
    : context_(std::move(context)) {}

void OfficeMessageBox::SetOwner(const uno::Reference<css::frame::XFrame>& frame,
                                const std::string& default_caption) {
  std::lock_guard lock(mutex_);
  frame_ = frame;
  default_caption_ = default_caption;
}

std::string OfficeMessageBox::SetDefaultCaption(std::string caption) {
  std::lock_guard lock(mutex_);
  std::swap(default_caption_, caption);
  return caption;
}

vb::MsgBoxResult OfficeMessageBox::Show(const vb::MsgBoxRequest& request) {
  uno::Reference<css::frame::XFrame> frame;
  std::string caption;
  {
    std::lock_guard lock(mutex_);
    frame = frame_;
    caption = request.title ? *request.title : default_caption_;
  }
  const bool query = request.buttons == vb::MsgBoxButtons::kOkCancel;
  try {
    uno::Reference<awt::XWindowPeer> parent(
        frame.is() ? frame->getContainerWindow() : uno::Reference<awt::XWindow>(), uno::UNO_QUERY);
    if (!parent.is()) {
      throw vb::invalid_procedure_call("There is no document window to show the message on.");
    }
    const bool ok =
        ShowMessageDialog(context_, parent, ToOffice(caption), ToOffice(request.prompt), query);
    if (!query) return vb::MsgBoxResult::kOk;
    return ok ? vb::MsgBoxResult::kOk : vb::MsgBoxResult::kCancel;
  } catch (const uno::Exception& error) {
    throw vb::invalid_procedure_call("The office cannot show a message box: " +
                                     FromOffice(error.Message));
  }
}

}  // namespace office
