// What the office's tests read of an open document and do with it through UNO: its main
// text, its variables (User field masters), its undo manager, and a copy stored through one
// of the office's filters.
#pragma once

#include <com/sun/star/document/XUndoManager.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <filesystem>
#include <optional>
#include <string>

namespace office::testing {

// The text of a Writer document's body, as the office gives it.
std::string MainText(const css::uno::Reference<css::lang::XComponent>& document);

// The content of the User field master that holds the document variable `name`, if the
// document has one.
std::optional<std::string> Variable(const css::uno::Reference<css::lang::XComponent>& document,
                                    const std::string& name);

css::uno::Reference<css::document::XUndoManager> UndoOf(
    const css::uno::Reference<css::lang::XComponent>& document);

// Stores a copy of the document into `path` through the office's filter (its name, as
// "MS Word 2007 XML", "writer8" or "calc_pdf_Export"); the document stays as it is, under
// its own name. Raises the office's exception when the office cannot.
void StoreTo(const css::uno::Reference<css::lang::XComponent>& document,
             const std::filesystem::path& path, const std::string& filter);

}  // namespace office::testing
