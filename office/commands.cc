// A command's run: the converter by its class, this_wkbook, the entry operation, one undo
// step, and one office message for what fails outside the run.
#include "office/commands.h"

#include <com/sun/star/document/XUndoManager.hpp>
#include <com/sun/star/document/XUndoManagerSupplier.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "automation/object.h"
#include "converter/amount.h"
#include "office/office_session.h"
#include "office/uno_text.h"
#include "vb/error.h"
#include "vb/msgbox.h"
#include "words_indian/cl_ind_words.h"
#include "words_international/intl_words.h"

namespace office {
namespace {

namespace uno = css::uno;

// The caption of Orvel's own messages about a command that could not run.
constexpr std::string_view kFailureCaption = "Orvel";

// The converter a command creates, ready to run on a document.
struct Run {
  std::string caption;  // the default caption of the converter's message boxes
  std::function<void(const std::shared_ptr<host::Document>&)> call;
};

template <class Interface>
std::shared_ptr<Interface> Create(const char* prog_id) {
  auto converter = automation::QueryInterface<Interface>(automation::CreateObject(prog_id));
  if (!converter) throw vb::type_mismatch();
  return converter;
}

Run CreateRun(Command command) {
  if (command == Command::kInternational) {
    auto converter =
        Create<words_international::_INTL_WORDS>(words_international::kIntlWordsProgId);
    return {words_international::IntlWordsClass().type_library,
            [converter](const std::shared_ptr<host::Document>& document) {
              converter->putref_this_wkbook(document);
              converter->veki();
            }};
  }
  auto converter = Create<words_indian::_CL_IND_WORDS>(words_indian::kIndWordsProgId);
  const bool clear = command == Command::kClear;
  return {words_indian::IndWordsClass().type_library,
          [converter, clear](const std::shared_ptr<host::Document>& document) {
            converter->putref_this_wkbook(document);
            if (clear) {
              converter->test();
            } else {
              converter->vek();
            }
          }};
}

std::string ShowFailure(OfficeSession& session, const uno::Reference<css::frame::XFrame>& frame,
                        const std::string& text) {
  session.box().SetOwner(frame, std::string(kFailureCaption));
  try {
    vb::MsgBox(text);
  } catch (const vb::Error&) {
    // Without a window the message has nowhere to go; the document is unchanged.
  }
  return text;
}

// Whether the user goes on with an amount in digits of another script than 0 to 9, which
// the converters read as 0 (or as the figures in front of them): asked before anything is
// written, so that Cancel leaves the document as it was.
bool GoesOnWithOtherDigits(OfficeSession& session, const std::string& caption) {
  const std::string selected = session.application().Selection()->Range()->Text();
  if (!converter::HoldsOtherDigits(selected)) return true;
  std::string reads_as = "0";
  try {
    reads_as = converter::AmountText(selected);
  } catch (const vb::Error&) {
    // The run reports the error of the reading itself.
  }
  return vb::MsgBox("«" + selected + "» holds digits that are not 0–9 and reads as " + reads_as +
                        ". Write the words of " + reads_as + "?",
                    vb::MsgBoxButtons::kOkCancel, caption) == vb::MsgBoxResult::kOk;
}

uno::Reference<css::text::XTextDocument> TextDocumentOf(
    const uno::Reference<css::frame::XFrame>& frame) {
  if (!frame.is()) return {};
  const uno::Reference<css::frame::XController> controller = frame->getController();
  if (!controller.is()) return {};
  return uno::Reference<css::text::XTextDocument>(controller->getModel(), uno::UNO_QUERY);
}

}  // namespace

std::optional<std::string> RunCommand(Command command,
                                      const uno::Reference<uno::XComponentContext>& context,
                                      const uno::Reference<css::frame::XFrame>& frame) {
  OfficeSession& session = OfficeSession::Get(context);
  const uno::Reference<css::text::XTextDocument> document = TextDocumentOf(frame);
  if (!document.is()) {
    return ShowFailure(session, frame,
                       "Orvel works on a text document: open the document in Writer, select the "
                       "amount in figures and choose the command again.");
  }

  std::optional<Run> run;
  try {
    session.RegisterComponents();
    run = CreateRun(command);
  } catch (const vb::Error& error) {
    return ShowFailure(session, frame,
                       "Orvel cannot create its converter: " + error.description() +
                           " The document is unchanged.");
  }

  const uno::Reference<css::document::XUndoManager> undo =
      uno::Reference<css::document::XUndoManagerSupplier>(document, uno::UNO_QUERY_THROW)
          ->getUndoManager();
  const sal_Int32 steps_before = undo->getAllUndoActionTitles().getLength();
  std::optional<std::string> failure;
  session.box().SetOwner(frame, run->caption);
  session.application().SetFrame(frame);
  try {
    if (command != Command::kClear && !GoesOnWithOtherDigits(session, run->caption)) {
      session.application().SetFrame({});
      return std::nullopt;
    }
  } catch (const vb::Error&) {
    // No selection to read: the run meets the same and reports it.
  }
  undo->enterUndoContext(ToOffice(kUndoTitle));
  try {
    run->call(session.application().ActiveDocument());
  } catch (const vb::Error& error) {
    failure = error.description();
  } catch (const uno::Exception& error) {
    failure = FromOffice(error.Message);
  } catch (const std::exception& error) {
    failure = error.what();
  }
  undo->leaveUndoContext();
  session.application().SetFrame({});
  if (!failure) return std::nullopt;
  // What the run changed before it failed is taken back, so the document is as it was.
  if (undo->getAllUndoActionTitles().getLength() > steps_before) undo->undo();
  return ShowFailure(session, frame,
                     "Orvel could not run: " + *failure + " The document is unchanged.");
}

}  // namespace office
