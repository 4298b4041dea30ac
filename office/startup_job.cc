// The job the office runs at its start and whenever a document window opens: the startup
// folder's rule, applied to the office and to each Writer window.
#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/task/XJob.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <utility>

#include "office/services.h"
#include "office/startup_rule.h"
#include "office/uno_service.h"
#include "office/uno_text.h"

namespace office {
namespace {

namespace uno = css::uno;
using css::beans::NamedValue;

uno::Any ValueOf(const uno::Sequence<NamedValue>& values, const char* name) {
  for (const NamedValue& value : values) {
    if (value.Name.equalsAscii(name)) return value.Value;
  }
  return {};
}

class StartupJob final : public UnoService<kStartupJobName, StartupJobServices, css::task::XJob> {
 public:
  explicit StartupJob(uno::Reference<uno::XComponentContext> context)
      : context_(std::move(context)) {}

  uno::Any SAL_CALL execute(const uno::Sequence<NamedValue>& arguments) override {
    uno::Sequence<NamedValue> environment;
    ValueOf(arguments, "Environment") >>= environment;
    OUString event;
    ValueOf(environment, "EventName") >>= event;
    try {
      if (event == "OnStartApp") {
        ApplyAtStart(context_);
      } else {
        uno::Reference<css::frame::XModel> model;
        ValueOf(environment, "Model") >>= model;
        uno::Reference<css::frame::XController> controller =
            model.is() ? model->getCurrentController() : nullptr;
        if (controller.is()) DecorateWindow(context_, controller->getFrame());
      }
    } catch (const css::lang::DisposedException&) {
      // A window closed while it was being decorated: nothing is left to decorate. Any
      // other failure goes to the office, which logs a job's failure.
    }
    return {};
  }

 private:
  uno::Reference<uno::XComponentContext> context_;
};

}  // namespace

uno::Sequence<OUString> StartupJobServices() {
  const OUString name("com.sun.star.task.Job");
  return uno::Sequence<OUString>(&name, 1);
}

uno::Reference<uno::XInterface> NewStartupJob(
    const uno::Reference<uno::XComponentContext>& context) {
  return static_cast<cppu::OWeakObject*>(new StartupJob(context));
}

}  // namespace office
