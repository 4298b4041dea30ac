// The in-memory document: a main text, its selection, bookmarks and document variables,
// behind the host interfaces of host/document_host.h. It is ordinary library code: the
// converter tests, the command line and the .docx host (which loads a package into this
// model and saves from it) all use it.
//
// Positions count Unicode code points of the main text; a paragraph end is the one
// character "\r". A document may hold other stories beside its main text (a header, a
// footnote, a text box, as a word processor has them): they follow the main text in the
// count, each one position behind the end of the one before (that position belongs to no
// story), so that a bookmark or the selection in a story has positions of its own. The
// main text is what Document.Content, Document.Range and searching from it reach; a search
// from a range in another story ends with that story; an edit never crosses from one
// story into another. Every range handed out, the selection and every bookmark follow edits by
// the rules of host/memory/follow_edit.h; the selection operations then set the selection
// as their contract says. Bytes that are not UTF-8 are one position each, but where an edit
// puts such bytes side by side so that they read as one character, they become that
// character, and the stretches follow as they follow an edit of those bytes: the text is
// always what its UTF-8 reads back, so every position lies in it. Bookmarks are ordered by name
// (byte by byte), so deleting one and adding it again keeps every index; variables are ordered as
// they were added.
//
// Not modelled: what a story belongs to (a header, a note, a text box); formatting,
// fields and tables; undo; the word processor's rules for bookmark names (only an empty
// name is refused); Selection.Delete at an insertion point deletes nothing (the word
// processor deletes the next character); a range of another document passed to
// Bookmarks.Add counts by its positions alone. Not safe for use from several threads.
//
// Costs, for a text of n characters in chunks of 4,096, b bookmarks, v variables and r
// ranges held: an edit costs the chunks it touches plus O(log n) and O(log (b + r)) for the
// stretches that follow it (host/memory/anchor_table.h), whatever lies behind it; a
// bookmark by index or name, adding and deleting one, cost O(log b); a variable by index or
// name, adding and deleting one, O(log v); a search reads the text from where it starts.
// Selection.Bookmarks reads every bookmark once after each change of the selection or the
// bookmarks, O(b log (b + r)); Enumerate and Data go through the whole collection.
//
// Errors (host/memory/memory_errors.h): no_document() from an application without one,
// missing_member() for a missing item, object_deleted() for a bookmark or variable used
// after its Delete, value_out_of_range() for positions outside the text,
// bookmark_not_found() from Selection.GoTo, bad_bookmark_name() for an empty bookmark name,
// variable_exists() from Variables.Add; an empty variable name is an invalid argument (5).
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/document_host.h"
#include "host/memory/text_store.h"

namespace host::memory {

struct BookmarkData {
  std::string name;
  std::int32_t start = 0;
  std::int32_t end = 0;

  friend bool operator==(const BookmarkData&, const BookmarkData&) = default;
};

struct VariableData {
  std::string name;
  std::string value;

  friend bool operator==(const VariableData&, const VariableData&) = default;
};

// A document as plain data. Positions are code-point offsets into `text`, ends exclusive;
// a position behind the main text lies in `stories`: the first story begins at the main
// text's length + 1, each further one at the end of the one before + 1.
struct DocumentData {
  std::string text = {};  // UTF-8; "\r" ends a paragraph
  std::int32_t selection_start = 0;
  std::int32_t selection_end = 0;
  std::vector<BookmarkData> bookmarks = {};  // read back in collection order (by name)
  std::vector<VariableData> variables = {};  // in collection order
  std::vector<std::string> stories = {};     // the other stories' texts, UTF-8, in their order

  friend bool operator==(const DocumentData&, const DocumentData&) = default;
};

// How a test's failed comparison shows the document: its text quoted and escaped, the
// selection, each bookmark and variable. Defined in the test library orvel_host_memory_testing
// (memory_printing_testing.cc), so that GoogleTest finds them wherever the types are compared.
void PrintTo(const BookmarkData& bookmark, std::ostream* out);
void PrintTo(const VariableData& variable, std::ostream* out);
void PrintTo(const DocumentData& data, std::ostream* out);

// Called after every edit of the main text, once the text, the ranges and the selection
// are updated: the stretch from start to end (exclusive, positions before the edit) now
// holds `text`. Stray bytes that an edit joins into a character are an edit of their own,
// reported after it. A listener must not edit the document itself.
using EditListener =
    std::function<void(std::int32_t start, std::int32_t end, std::string_view text)>;

class MemoryDocument : public host::Document {
 public:
  // The document's selection. Application.Selection is this when the document is active.
  virtual std::shared_ptr<host::Selection> Selection() = 0;
  // The document as plain data: the text, the selection, the bookmarks and variables in
  // their collection order.
  virtual DocumentData Data() const = 0;
  // Installs the listener for every later edit, replacing the one before; an empty
  // function removes it.
  virtual void SetEditListener(EditListener listener) = 0;
};

// A document holding `data`; bookmarks may come in any order and are kept by name.
// Raises invalid_document(), naming the field, for a text (the stories and the positions
// between them included) longer than 2,147,483,647 code points, a position outside the
// text, a bookmark or selection that crosses from one story into another, a start behind its end,
// an empty or repeated bookmark or variable name.
std::shared_ptr<MemoryDocument> NewMemoryDocument(const DocumentData& data);
// The same with the text given as a store of its own (data.text is not read), which a
// caller builds a piece at a time, so that the whole text is held once: a loaded file.
std::shared_ptr<MemoryDocument> NewMemoryDocument(const DocumentData& data, TextStore text);

// The application over open in-memory documents, one of them active.
class MemoryApplication : public host::Application {
 public:
  // The document joins the open documents and becomes the active one.
  virtual void Open(std::shared_ptr<MemoryDocument> document) = 0;
  // An open document becomes the active one; raises missing_member() when it is not open.
  virtual void Activate(const MemoryDocument& document) = 0;
  // The document is no longer open; the one opened last of the others becomes active.
  // Raises missing_member() when it is not open.
  virtual void Close(const MemoryDocument& document) = 0;
  // The active document; raises no_document() when none is open.
  virtual std::shared_ptr<MemoryDocument> ActiveMemoryDocument() const = 0;
};

// An application with no document open.
std::shared_ptr<MemoryApplication> NewMemoryApplication();

}  // namespace host::memory
