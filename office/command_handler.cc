// The protocol handler of Orvel's commands ("vnd.orvel:..."): the office asks it for the
// dispatch of a command in a window, and a dispatch runs the command on the office's
// thread, after the call that asked for it has returned.
#include <com/sun/star/awt/AsyncCallback.hpp>
#include <com/sun/star/awt/XCallback.hpp>
#include <com/sun/star/frame/DispatchResultState.hpp>
#include <com/sun/star/frame/FeatureStateEvent.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XNotifyingDispatch.hpp>
#include <com/sun/star/lang/XInitialization.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <utility>

#include "office/commands.h"
#include "office/services.h"
#include "office/startup_rule.h"
#include "office/uno_object.h"
#include "office/uno_service.h"
#include "office/uno_text.h"

namespace office {
namespace {

namespace uno = css::uno;
namespace frame = css::frame;

// One run waiting for the office's thread.
class PendingRun final : public UnoObject<css::awt::XCallback> {
 public:
  PendingRun(Command command, uno::Reference<uno::XComponentContext> context,
             automation::Machine machine, uno::Reference<frame::XFrame> target,
             uno::Reference<frame::XDispatchResultListener> listener,
             uno::Reference<uno::XInterface> source)
      : command_(command),
        context_(std::move(context)),
        machine_(std::move(machine)),
        frame_(std::move(target)),
        listener_(std::move(listener)),
        source_(std::move(source)) {}

  void SAL_CALL notify(const uno::Any& /*data*/) override {
    const std::optional<std::string> failure = RunCommand(command_, context_, machine_, frame_);
    if (!listener_.is()) return;
    // A command that could not run tells its listener the message it showed.
    frame::DispatchResultEvent result;
    result.Source = source_;
    result.State =
        failure ? frame::DispatchResultState::FAILURE : frame::DispatchResultState::SUCCESS;
    if (failure) result.Result <<= ToOffice(*failure);
    try {
      listener_->dispatchFinished(result);
    } catch (const uno::Exception&) {
      // The one who asked has gone away (a closed window, a client that hung up): the run
      // is over all the same, and the office's thread goes on.
    }
  }

 private:
  Command command_;
  uno::Reference<uno::XComponentContext> context_;
  automation::Machine machine_;
  uno::Reference<frame::XFrame> frame_;
  uno::Reference<frame::XDispatchResultListener> listener_;
  // The handler that took the dispatch, named as the source of the result event.
  uno::Reference<uno::XInterface> source_;
};

class CommandHandler final
    : public UnoService<kCommandHandlerName, CommandHandlerServices, frame::XDispatchProvider,
                        frame::XNotifyingDispatch, css::lang::XInitialization> {
 public:
  CommandHandler(uno::Reference<uno::XComponentContext> context, automation::Machine machine)
      : context_(std::move(context)), machine_(std::move(machine)) {}

  // The window the office made this handler for.
  void SAL_CALL initialize(const uno::Sequence<uno::Any>& arguments) override {
    // Without arguments, or with a first one that holds no frame, frame_ stays null. RunCommand
    // accepts that and answers with its message about text documents.
    if (arguments.getLength() > 0) arguments[0] >>= frame_;
  }

  // A command is there only while the startup folder's template is loaded.
  uno::Reference<frame::XDispatch> SAL_CALL queryDispatch(const css::util::URL& url,
                                                          const OUString& /*target*/,
                                                          sal_Int32 /*flags*/) override {
    // An empty reference tells the office that this handler has no such command. Both conditions
    // are tested at each query, so the answer follows the template as it is loaded or unloaded.
    if (!TemplateLoaded() || CommandAt(FromOffice(url.Complete)) == nullptr) return {};
    return this;
  }

  uno::Sequence<uno::Reference<frame::XDispatch>> SAL_CALL
  queryDispatches(const uno::Sequence<frame::DispatchDescriptor>& requests) override {
    // The result has one entry for each request, in the same order; a request that is refused
    // leaves a null entry instead of shortening the sequence.
    uno::Sequence<uno::Reference<frame::XDispatch>> result(requests.getLength());
    auto* out = result.getArray();
    for (sal_Int32 i = 0; i < requests.getLength(); ++i) {
      out[i] =
          queryDispatch(requests[i].FeatureURL, requests[i].FrameName, requests[i].SearchFlags);
    }
    return result;
  }

  void SAL_CALL dispatch(const css::util::URL& url,
                         const uno::Sequence<css::beans::PropertyValue>& arguments) override {
    // The empty listener makes the run silent towards the caller; otherwise both ways of
    // dispatching are the same.
    dispatchWithNotification(url, arguments, {});
  }

  void SAL_CALL dispatchWithNotification(
      const css::util::URL& url, const uno::Sequence<css::beans::PropertyValue>& /*arguments*/,
      const uno::Reference<frame::XDispatchResultListener>& listener) override {
    const CommandInfo* info = CommandAt(FromOffice(url.Complete));
    if (info == nullptr) return;
    uno::Reference<css::awt::XCallback> run(new PendingRun(info->command, context_, machine_,
                                                           frame_, listener,
                                                           static_cast<cppu::OWeakObject*>(this)));
    css::awt::AsyncCallback::create(context_)->addCallback(run, uno::Any());
  }

  // Every command is enabled while it is there.
  void SAL_CALL addStatusListener(const uno::Reference<frame::XStatusListener>& listener,
                                  const css::util::URL& url) override {
    if (!listener.is()) return;
    frame::FeatureStateEvent state;
    state.Source = static_cast<cppu::OWeakObject*>(this);
    state.FeatureURL = url;
    // The state depends on the URL alone and is sent once, on registration. The listener is not
    // kept, which is why removeStatusListener has nothing to do.
    state.IsEnabled = CommandAt(FromOffice(url.Complete)) != nullptr;
    listener->statusChanged(state);
  }
  void SAL_CALL removeStatusListener(const uno::Reference<frame::XStatusListener>& /*listener*/,
                                     const css::util::URL& /*url*/) override {}

 private:
  uno::Reference<uno::XComponentContext> context_;
  automation::Machine machine_;  // the one the commands' objects are made on
  uno::Reference<frame::XFrame> frame_;
};

}  // namespace

uno::Sequence<OUString> CommandHandlerServices() {
  // The service that the office requires of a handler for a URL protocol; with another name it
  // would not be used as one.
  const OUString name("com.sun.star.frame.ProtocolHandler");
  return uno::Sequence<OUString>(&name, 1);
}

uno::Reference<uno::XInterface> NewCommandHandler(
    const uno::Reference<uno::XComponentContext>& context, const automation::Machine& machine) {
  return static_cast<cppu::OWeakObject*>(new CommandHandler(context, machine));
}

}  // namespace office
