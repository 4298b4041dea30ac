// A document's User field masters read into a record and written back from one.
#include "office/variables_undo.h"

#include <algorithm>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/UndoFailedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <utility>

namespace office {
namespace {

namespace uno = css::uno;
using css::beans::XPropertySet;

// Reads a document's user variables as pairs of name and content, and makes the document match
// such a list again. The undo action holds one list from before a change and one from after it;
// undo and redo both go through Put, which copies the list under the mutex, has Write apply it to
// the document, and then notes which side is in force. SetAfter is to be called once the change is
// made, as the second list starts out equal to the first.
constexpr std::string_view kUserMaster = "com.sun.star.text.fieldmaster.User.";

uno::Reference<css::container::XNameAccess> Masters(
    const uno::Reference<css::frame::XModel>& document) {
  return uno::Reference<css::text::XTextFieldsSupplier>(document, uno::UNO_QUERY_THROW)
      ->getTextFieldMasters();
}

// The document's User field masters with their names, in the office's order.
std::vector<std::pair<std::string, uno::Reference<XPropertySet>>> UserMasters(
    const uno::Reference<css::frame::XModel>& document) {
  const auto masters = Masters(document);
  std::vector<std::pair<std::string, uno::Reference<XPropertySet>>> found;
  for (const OUString& name : masters->getElementNames()) {
    // The document keeps masters of other kinds in the same container; the prefix of the element
    // name tells them apart.
    if (!name.startsWith(ToOffice(kUserMaster))) continue;
    uno::Reference<XPropertySet> master(masters->getByName(name), uno::UNO_QUERY_THROW);
    OUString shown;
    master->getPropertyValue("Name") >>= shown;
    found.emplace_back(FromOffice(shown), master);
  }
  return found;
}

// A value that is not a string leaves the content empty.
std::string ContentOf(const uno::Reference<XPropertySet>& master) {
  OUString content;
  master->getPropertyValue("Content") >>= content;
  return FromOffice(content);
}

}  // namespace

VariablesRecord ReadVariables(const uno::Reference<css::frame::XModel>& document) {
  VariablesRecord record;
  for (const auto& [name, master] : UserMasters(document)) {
    record.emplace_back(name, ContentOf(master));
  }
  return record;
}

// Makes the masters match the record in three ways. With b=3 and c=4 in the document and a=1 and
// b=2 in the record, c is disposed, a is created with 1 and b is set to 2.
void WriteVariables(const uno::Reference<css::frame::XModel>& document,
                    const VariablesRecord& record) {
  const auto held = [&](const std::string& name) {
    return std::find_if(record.begin(), record.end(),
                        [&](const auto& entry) { return entry.first == name; }) != record.end();
  };
  // This list is a copy with its own references, so disposing masters does not disturb the loop
  // over it.
  auto masters = UserMasters(document);
  for (const auto& [name, master] : masters) {
    if (!held(name)) uno::Reference<css::lang::XComponent>(master, uno::UNO_QUERY_THROW)->dispose();
  }
  std::erase_if(masters, [&](const auto& entry) { return !held(entry.first); });
  for (const auto& [name, content] : record) {
    const auto at = std::find_if(masters.begin(), masters.end(),
                                 [&](const auto& entry) { return entry.first == name; });
    if (at != masters.end()) {
      // A master that already has the content is left alone, so the document is not changed
      // without need.
      if (ContentOf(at->second) != content) {
        at->second->setPropertyValue("Content", uno::Any(ToOffice(content)));
      }
      continue;
    }
    uno::Reference<XPropertySet> master(
        uno::Reference<css::lang::XMultiServiceFactory>(document, uno::UNO_QUERY_THROW)
            ->createInstance("com.sun.star.text.fieldmaster.User"),
        uno::UNO_QUERY_THROW);
    master->setPropertyValue("Name", uno::Any(ToOffice(name)));
    master->setPropertyValue("Content", uno::Any(ToOffice(content)));
  }
}

// Both records start as the same list, so a redo before SetAfter writes the earlier state.
VariablesUndoAction::VariablesUndoAction(const uno::Reference<css::frame::XModel>& document,
                                         OUString title, VariablesRecord before)
    : document_(document), title_(std::move(title)), before_(before), after_(std::move(before)) {}

void VariablesUndoAction::SetAfter(VariablesRecord after) {
  std::lock_guard lock(mutex_);
  after_ = std::move(after);
}

bool VariablesUndoAction::undone() const {
  std::lock_guard lock(mutex_);
  return undone_;
}

OUString VariablesUndoAction::getTitle() { return title_; }

void VariablesUndoAction::undo() { Put(before_, true); }

void VariablesUndoAction::redo() { Put(after_, false); }

// The document is written with the mutex released, because calls into the office can run other
// code that comes back to this action. The flag changes only after Write returns: if it throws,
// undone() keeps its former answer.
void VariablesUndoAction::Put(const VariablesRecord& kept, bool undone) {
  VariablesRecord record;
  {
    std::lock_guard lock(mutex_);
    record = kept;
  }
  Write(record);
  std::lock_guard lock(mutex_);
  undone_ = undone;
}

void VariablesUndoAction::Write(const VariablesRecord& record) {
  const uno::Reference<css::frame::XModel> document(document_);
  if (!document.is()) {
    throw css::document::UndoFailedException("The document of the amount's settings is closed.",
                                             static_cast<cppu::OWeakObject*>(this), uno::Any());
  }
  // Callers of undo and redo expect UndoFailedException, so other UNO exceptions are turned into
  // it with their message kept.
  try {
    WriteVariables(document, record);
  } catch (const uno::Exception& error) {
    throw css::document::UndoFailedException(
        "The document's amount settings cannot be put back: " + error.Message,
        static_cast<cppu::OWeakObject*>(this), uno::Any());
  }
}

}  // namespace office
