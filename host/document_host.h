// The word processor's operations that the converters use, under the word processor's own
// member names: the application with its selection and active document, ranges over the
// main text, finding, bookmarks and document variables.
//
// Every operation may raise vb::Error (no document, no selection, a missing item); the
// description says what failed. Objects are handed out as shared references: a range that
// a caller holds follows later edits of the text (text inserted or deleted before it moves
// it, text replaced inside it is inside it afterwards). Positions are the host's own count
// of characters in the main text, from 0; a range's end is exclusive.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class Bookmarks;
class Document;
class Range;
class Selection;
class Variables;

// Base of every interface: not copyable, destroyed through the interface.
class Interface {
 public:
  Interface() = default;
  Interface(const Interface&) = delete;
  Interface& operator=(const Interface&) = delete;
  virtual ~Interface();
};

// A stretch of the main text.
class Range : public Interface {
 public:
  // Range.Text: the characters of the range; a paragraph end reads as "\r".
  virtual std::string Text() const = 0;
  // Range.Start and Range.End.
  virtual std::int32_t Start() const = 0;
  virtual std::int32_t End() const = 0;
  // Range.Select: the range becomes the selection of its document.
  virtual void Select() = 0;
  // Range.Find.Execute with the search text, forward, no other option: searches from the
  // range's start on the first call and behind the previous hit afterwards, to the end of
  // the main text, without wrapping, comparing characters exactly. On a hit the range
  // becomes the hit and the result is true; otherwise the range is unchanged and the result
  // is false. An empty search text finds nothing.
  virtual bool FindExecute(std::string_view text) = 0;
};

class Bookmark : public Interface {
 public:
  // Bookmark.Name.
  virtual std::string Name() const = 0;
  // Bookmark.Range: the text the bookmark covers.
  virtual std::shared_ptr<host::Range> Range() const = 0;
  // Bookmark.Select: the selection covers the bookmark's whole text.
  virtual void Select() = 0;
  // Bookmark.Delete: the bookmark goes, its text stays. Later calls on this object raise.
  virtual void Delete() = 0;
};

// A collection of bookmarks: of the document, or of those inside the selection.
class Bookmarks : public Interface {
 public:
  // Bookmarks.Count.
  virtual std::int32_t Count() const = 0;
  // Bookmarks.Item by 1-based index or by exact name; raises for a missing item.
  virtual std::shared_ptr<Bookmark> Item(std::int32_t index) const = 0;
  virtual std::shared_ptr<Bookmark> Item(std::string_view name) const = 0;
  // Bookmarks.Add: a bookmark of that name over the range, replacing one of the same name.
  // A bookmark deleted and added again under its name keeps its index in the collection.
  virtual std::shared_ptr<Bookmark> Add(std::string_view name, const host::Range& range) = 0;
  // The enumeration (For Each), in index order, taken when called.
  virtual std::vector<std::shared_ptr<Bookmark>> Enumerate() const = 0;
};

class Variable : public Interface {
 public:
  // Variable.Name and Variable.Value.
  virtual std::string Name() const = 0;
  virtual std::string Value() const = 0;
  virtual void SetValue(std::string_view value) = 0;
  // Variable.Delete: the variable goes. Later calls on this object raise.
  virtual void Delete() = 0;
};

class Variables : public Interface {
 public:
  // Variables.Count.
  virtual std::int32_t Count() const = 0;
  // Variables.Item by 1-based index or by exact name; raises for a missing item.
  virtual std::shared_ptr<Variable> Item(std::int32_t index) const = 0;
  virtual std::shared_ptr<Variable> Item(std::string_view name) const = 0;
  // Variables.Add: a new variable at the end of the collection; raises when the name is
  // taken.
  virtual std::shared_ptr<Variable> Add(std::string_view name, std::string_view value) = 0;
  // The enumeration (For Each), taken when called: deleting each variable met while going
  // through it deletes them all.
  virtual std::vector<std::shared_ptr<Variable>> Enumerate() const = 0;
};

class Document : public Interface {
 public:
  // Document.Content: a new range over the whole main text.
  virtual std::shared_ptr<host::Range> Content() = 0;
  // Document.Range(start, end); raises for positions outside the main text or start > end.
  virtual std::shared_ptr<host::Range> Range(std::int32_t start, std::int32_t end) = 0;
  // Document.Bookmarks and Document.Variables.
  virtual std::shared_ptr<host::Bookmarks> Bookmarks() = 0;
  virtual std::shared_ptr<host::Variables> Variables() = 0;
};

// The selection of the active document.
class Selection : public Interface {
 public:
  // Selection.Range: a new range over the selected text.
  virtual std::shared_ptr<host::Range> Range() = 0;
  // Selection.Text: the selected text. Setting it replaces the selected text (at an
  // insertion point it inserts) and the selection then covers the new text.
  virtual std::string Text() const = 0;
  virtual void SetText(std::string_view text) = 0;
  // Selection.Delete with no unit and no count: the selected text goes, the selection is
  // collapsed where it stood. At an insertion point nothing is deleted.
  virtual void Delete() = 0;
  // Selection.InsertAfter: the text is inserted at the end of the selection, which then
  // extends over it.
  virtual void InsertAfter(std::string_view text) = 0;
  // Selection.Bookmarks: the bookmarks that lie within the selection (for an insertion
  // point, those that contain it, their start and end included), in the document's index
  // order.
  virtual std::shared_ptr<host::Bookmarks> Bookmarks() = 0;
  // Selection.GoTo with a target kind and a name; the kind must be kGoToBookmark: the
  // selection moves to that bookmark and the range it moved to is returned. Raises for
  // another kind or when there is no such bookmark.
  virtual std::shared_ptr<host::Range> GoTo(std::int32_t what, std::string_view name) = 0;
};

// The application-wide object through which the selection and the active document are
// reached; both are fetched afresh at every call.
class Application : public Interface {
 public:
  // Application.Selection; raises when there is no document.
  virtual std::shared_ptr<host::Selection> Selection() = 0;
  // Application.ActiveDocument; raises when there is no document.
  virtual std::shared_ptr<host::Document> ActiveDocument() = 0;
};

// wdGoToBookmark, the target kind of Selection.GoTo for a bookmark.
inline constexpr std::int32_t kGoToBookmark = -1;

}  // namespace host
