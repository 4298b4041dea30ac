// The office's message box: css.awt.Toolkit's message box factory over the document window.
#include "office/office_message_box.h"

#include <com/sun/star/awt/MessageBoxButtons.hpp>
#include <com/sun/star/awt/MessageBoxResults.hpp>
#include <com/sun/star/awt/MessageBoxType.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XMessageBox.hpp>
#include <com/sun/star/awt/XMessageBoxFactory.hpp>
#include <com/sun/star/awt/XWindowPeer.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <utility>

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
    uno::Reference<awt::XMessageBoxFactory> factory(awt::Toolkit::create(context_),
                                                    uno::UNO_QUERY_THROW);
    uno::Reference<awt::XMessageBox> box = factory->createMessageBox(
        parent, awt::MessageBoxType_MESSAGEBOX,
        query ? awt::MessageBoxButtons::BUTTONS_OK_CANCEL : awt::MessageBoxButtons::BUTTONS_OK,
        ToOffice(caption), ToOffice(request.prompt));
    if (!box.is()) throw vb::invalid_procedure_call("The office cannot show a message box.");
    const sal_Int16 chosen = box->execute();
    // The box is the office's window until it is disposed.
    uno::Reference<css::lang::XComponent>(box, uno::UNO_QUERY_THROW)->dispose();
    if (!query) return vb::MsgBoxResult::kOk;
    return chosen == awt::MessageBoxResults::OK ? vb::MsgBoxResult::kOk : vb::MsgBoxResult::kCancel;
  } catch (const uno::Exception& error) {
    throw vb::invalid_procedure_call("The office cannot show a message box: " +
                                     FromOffice(error.Message));
  }
}

}  // namespace office
