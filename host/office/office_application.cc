// The office application: the frame whose document the host works on.
#include "host/office/office_application.h"

#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <utility>

#include "host/memory/memory_errors.h"
#include "host/office/office_document.h"
#include "host/office/uno_text.h"

namespace host::office {
namespace {

namespace uno = css::uno;
namespace frame = css::frame;

class Application final : public OfficeApplication {
 public:
  explicit Application(uno::Reference<uno::XComponentContext> context)
      : context_(std::move(context)) {}

  void SetFrame(const uno::Reference<frame::XFrame>& frame) override {
    frame_ = frame;
    document_.reset();
    model_.clear();
  }

  std::shared_ptr<host::Selection> Selection() override { return Current()->Selection(); }
  std::shared_ptr<host::Document> ActiveDocument() override { return Current(); }

 private:
  // The document of the frame set last, or of the desktop's current frame. The document
  // object, and with it the text read from the office and the ranges held, is kept while
  // the frame shows the same document and no other frame is set.
  std::shared_ptr<OfficeDocument> Current() {
    const auto controller = InOffice("reach the active document", [&] {
      uno::Reference<frame::XFrame> frame = frame_;
      if (!frame.is()) frame = frame::Desktop::create(context_)->getCurrentFrame();
      return frame.is() ? frame->getController() : uno::Reference<frame::XController>();
    });
    if (!controller.is()) throw host::memory::no_document();
    const auto model =
        InOffice("reach the active document", [&] { return controller->getModel(); });
    if (!document_ || model != model_) {
      document_ = DocumentOf(controller);
      model_ = model;
    }
    return document_;
  }

  uno::Reference<uno::XComponentContext> context_;
  uno::Reference<frame::XFrame> frame_;
  std::shared_ptr<OfficeDocument> document_;
  uno::Reference<frame::XModel> model_;
};

}  // namespace

std::shared_ptr<OfficeApplication> NewOfficeApplication(
    const uno::Reference<uno::XComponentContext>& context) {
  return std::make_shared<Application>(context);
}

}  // namespace host::office
