// A document's variables (its User field masters) as a record, and the undo action that puts
// a record back. The office's own undo keeps the text of a run but not the User field masters
// it adds, changes or removes, so a command's undo step holds this action beside the office's
// own: one Ctrl+Z takes back the words and the settings together.
#pragma once

#include <com/sun/star/document/XUndoAction.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <cppuhelper/weakref.hxx>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "office/uno_object.h"
#include "office/uno_text.h"

namespace office {

// The variables of a document in the office's order: name and content of each User field
// master.
using VariablesRecord = std::vector<std::pair<std::string, std::string>>;

// The document's variables now. Raises css::uno::Exception when the office cannot read them.
VariablesRecord ReadVariables(const css::uno::Reference<css::frame::XModel>& document);

// Makes the document's variables those of the record: a variable the record does not hold is
// removed, one it holds is given its content, one that is missing is added (after the others).
// Variables whose content is already right are left alone. Raises css::uno::Exception when
// the office refuses a change.
void WriteVariables(const css::uno::Reference<css::frame::XModel>& document,
                    const VariablesRecord& record);

// The undo action of a command's variables: undo writes the record taken before the command,
// redo the one taken after it. It keeps the document weakly, so the document's undo stack
// does not keep its own document alive.
class VariablesUndoAction final : public UnoObject<css::document::XUndoAction> {
 public:
  // Redo writes `before` too until SetAfter gives the record taken after the command.
  VariablesUndoAction(const css::uno::Reference<css::frame::XModel>& document, OUString title,
                      VariablesRecord before);

  void SetAfter(VariablesRecord after);

  // Whether the office has called undo since the action was made or last redone: the step
  // that holds it has been taken back.
  bool undone() const;

  OUString SAL_CALL getTitle() override;
  // Raise css::document::UndoFailedException when the variables cannot be written.
  void SAL_CALL undo() override;
  void SAL_CALL redo() override;

 private:
  // Writes `kept` (before_ or after_), copied under the lock and written without it, then
  // notes whether the step now stands undone.
  void Put(const VariablesRecord& kept, bool undone);
  void Write(const VariablesRecord& record);

  mutable std::mutex mutex_;
  css::uno::WeakReference<css::frame::XModel> document_;
  const OUString title_;
  VariablesRecord before_;  // guarded by mutex_
  VariablesRecord after_;   // guarded by mutex_
  bool undone_ = false;     // guarded by mutex_
};

}  // namespace office
