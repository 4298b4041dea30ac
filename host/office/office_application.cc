// The office application: the frame whose document the host works on.
#include "host/office/office_application.h"

#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <utility>

#include "host/memory/memory_errors.h"
#include "host/office/office_document.h"

namespace host::office {
namespace {

namespace uno = css::uno;
namespace frame = css::frame;

class Application final : public OfficeApplication {
 public:
  explicit Application(uno::Reference<uno::XComponentContext> context)
      : context_(std::move(context)) {}

  void SetFrame(const uno::Reference<frame::XFrame>& frame) override { frame_ = frame; }

  std::shared_ptr<host::Selection> Selection() override { return Current()->Selection(); }
  std::shared_ptr<host::Document> ActiveDocument() override { return Current(); }

 private:
  // The document of the frame set last, or of the desktop's current frame.
  std::shared_ptr<OfficeDocument> Current() {
    uno::Reference<frame::XFrame> frame = frame_;
    if (!frame.is()) frame = frame::Desktop::create(context_)->getCurrentFrame();
    if (!frame.is()) throw host::memory::no_document();
    uno::Reference<frame::XController> controller = frame->getController();
    if (!controller.is()) throw host::memory::no_document();
    return DocumentOf(controller);
  }

  uno::Reference<uno::XComponentContext> context_;
  uno::Reference<frame::XFrame> frame_;
};

}  // namespace

std::shared_ptr<OfficeApplication> NewOfficeApplication(
    const uno::Reference<uno::XComponentContext>& context) {
  return std::make_shared<Application>(context);
}

}  // namespace host::office
