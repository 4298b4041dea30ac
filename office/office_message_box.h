// The runtime's message box as Orvel's own modal dialog (office/message_dialog.h), parented to
// the window of the document a command came from. The process installs one box; each command tells
// it its window and the default caption of the component that runs.
#pragma once

#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <mutex>
#include <string>

#include "vb/msgbox.h"

namespace office {

class OfficeMessageBox final : public vb::MessageBox {
 public:
  explicit OfficeMessageBox(css::uno::Reference<css::uno::XComponentContext> context);

  // The frame whose window parents the next boxes, and the caption of a box that names none.
  void SetOwner(const css::uno::Reference<css::frame::XFrame>& frame,
                const std::string& default_caption);

  // The caption of a box that names none, until the next SetOwner; returns the one before.
  std::string SetDefaultCaption(std::string caption);

  // Modal over the owner's window. OK only, or OK and Cancel; a box closed without a
  // choice (or one the office cannot show, as a headless office answers every dialog at
  // once) counts as Cancel for a query and as OK otherwise. Raises vb::Error when there is
  // no window to show it on.
  vb::MsgBoxResult Show(const vb::MsgBoxRequest& request) override;

 private:
  css::uno::Reference<css::uno::XComponentContext> context_;
  std::mutex mutex_;
  css::uno::Reference<css::frame::XFrame> frame_;  // guarded by mutex_
  std::string default_caption_;                    // guarded by mutex_
};

}  // namespace office
