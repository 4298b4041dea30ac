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
#include <rtl/ref.hxx>

#include "automation/object.h"
#include "converter/amount.h"
#include "office/gate_caption.h"
#include "office/office_session.h"
#include "office/uno_text.h"
#include "office/variables_undo.h"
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
  // The function owns the converter through its capture, so the converter lives as long as the Run
  // does.
  std::function<void(const std::shared_ptr<host::Document>&)> call;
};

template <class Interface>
std::shared_ptr<Interface> Create(const automation::Machine& machine, const char* prog_id) {
  auto converter =
      automation::QueryInterface<Interface>(automation::CreateObject(machine, prog_id));
  if (!converter) throw vb::type_mismatch();
  return converter;
}

Run CreateRun(Command command, const automation::Machine& machine) {
  if (command == Command::kInternational) {
    auto converter =
        Create<words_international::_INTL_WORDS>(machine, words_international::kIntlWordsProgId);
    return {words_international::IntlWordsClass().type_library,
            [converter](const std::shared_ptr<host::Document>& document) {
              converter->putref_this_wkbook(document);
              converter->veki();
            }};
  }
  auto converter = Create<words_indian::_CL_IND_WORDS>(machine, words_indian::kIndWordsProgId);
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
  // Replaces the converter's caption, which RunCommand may have set before, so that the message
  // appears under Orvel's own name.
  session.box().SetOwner(frame, std::string(kFailureCaption));
  try {
    vb::MsgBox(text);
  } catch (const vb::Error&) {
    // Without a window the message has nowhere to go; the document is unchanged.
  }
  // Handing the text back lets RunCommand show a failure and return it in one statement, and it
  // reaches the dispatch listener even when no box could be shown.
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

// Gives null for a missing frame, a frame without a controller and a document of another kind,
// such as a spreadsheet, so that the caller needs a single test.
uno::Reference<css::text::XTextDocument> TextDocumentOf(
    const uno::Reference<css::frame::XFrame>& frame) {
  if (!frame.is()) return {};
  const uno::Reference<css::frame::XController> controller = frame->getController();
  if (!controller.is()) return {};
  return uno::Reference<css::text::XTextDocument>(controller->getModel(), uno::UNO_QUERY);
}

// What one run of a converter did to the document, and why it did not finish.
struct Outcome {
  std::optional<std::string> failure;  // why the run did not finish, or nothing
  bool restored = true;                // whether the document is as it was before the run
};

// The description of the exception being handled, whatever its kind.
std::string CurrentFailure() {
  try {
    throw;
  } catch (const vb::Error& error) {
    return error.description();
  } catch (const uno::Exception& error) {
    return FromOffice(error.Message);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "an unknown failure";
  }
}

// The run inside one undo step named for the command: the office's own undo keeps the text,
// an action of our own the variables. A run that does not finish is taken back by undoing
// that step, which holds our action, so the step undone is known to be this run's; the
// office's undo limit cannot hide it.
Outcome RunAsOneStep(OfficeSession& session, const Run& run, const std::string& title,
                     const uno::Reference<css::frame::XModel>& document,
                     const uno::Reference<css::frame::XFrame>& frame) {
  uno::Reference<css::document::XUndoManager> undo;
  VariablesRecord before;
  rtl::Reference<VariablesUndoAction> variables;
  try {
    undo = uno::Reference<css::document::XUndoManagerSupplier>(document, uno::UNO_QUERY_THROW)
               ->getUndoManager();
    // A locked undo manager keeps no step, so a run could not be taken back.
    if (undo->isLocked()) {
      return {"the office is changing the document itself; try again when it has finished.", true};
    }
    before = ReadVariables(document);
    variables = new VariablesUndoAction(document, ToOffice(title), before);
    undo->enterUndoContext(ToOffice(title));
  } catch (...) {
    return {CurrentFailure(), true};
  }
  Outcome outcome;
  try {
    undo->addUndoAction(uno::Reference<css::document::XUndoAction>(variables.get()));
    session.box().SetOwner(frame, run.caption);
    session.application().SetFrame(frame);
    run.call(session.application().ActiveDocument());
  } catch (...) {
    outcome.failure = CurrentFailure();
  }
  session.application().SetFrame({});
  try {
    variables->SetAfter(ReadVariables(document));
  } catch (...) {
    if (!outcome.failure) outcome.failure = CurrentFailure();
  }
  try {
    undo->leaveUndoContext();
  } catch (...) {
    return {outcome.failure.value_or(CurrentFailure()), false};
  }
  if (!outcome.failure) return outcome;
  // What the run changed before it failed is taken back: its step, then nothing to redo.
  try {
    undo->undo();
  } catch (const uno::Exception&) {
    // Checked below: the action of our own tells whether the step was undone.
  }
  if (variables->undone()) {
    undo->clearRedo();
    return outcome;
  }
  // The office kept no step of the run (its undo is switched off): the variables at least
  // are put back from our own record.
  outcome.restored = false;
  try {
    WriteVariables(document, before);
  } catch (const uno::Exception&) {
    // Said in the message: the document is not as it was.
  }
  return outcome;
}

}  // namespace

std::optional<std::string> RunCommand(Command command,
                                      const uno::Reference<uno::XComponentContext>& context,
                                      const automation::Machine& machine,
                                      const uno::Reference<css::frame::XFrame>& frame) {
  OfficeSession& session = OfficeSession::Get(context);
  uno::Reference<css::text::XTextDocument> document;
  try {
    document = TextDocumentOf(frame);
  } catch (const uno::Exception&) {
    // A window closed under the command shows no text document.
  }
  if (!document.is()) {
    return ShowFailure(session, frame,
                       "Orvel works on a text document: open the document in Writer, select the "
                       "amount in figures and choose the command again.");
  }

  std::optional<Run> run;
  try {
    session.RegisterComponents(machine);
    RegisterCaptionedGate(session.box(), machine);
    run = CreateRun(command, session.Hosting(machine));
  } catch (...) {
    return ShowFailure(
        session, frame,
        "Orvel cannot create its converter: " + CurrentFailure() + " The document is unchanged.");
  }

  // Figures in digits of another script read as 0: the user says whether to go on.
  session.box().SetOwner(frame, run->caption);
  session.application().SetFrame(frame);
  try {
    if (command != Command::kClear && !GoesOnWithOtherDigits(session, run->caption)) {
      session.application().SetFrame({});
      return std::nullopt;
    }
  } catch (...) {
    // No selection to read: the run meets the same and reports it.
  }
  const Outcome outcome =
      RunAsOneStep(session, *run, std::string(InfoOf(command).label),
                   uno::Reference<css::frame::XModel>(document, uno::UNO_QUERY), frame);
  if (!outcome.failure) return std::nullopt;
  return ShowFailure(session, frame,
                     "Orvel could not run: " + *outcome.failure +
                         (outcome.restored ? " The document is unchanged."
                                           : " The document may keep part of the command's "
                                             "changes: check it, or close it without saving."));
}

}  // namespace office
