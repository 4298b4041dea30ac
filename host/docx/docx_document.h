// A .docx file as an in-memory document (host/memory/memory_document.h): its main text,
// bookmarks and document variables are loaded into the model, every edit of the model is
// written into the package's XML as it happens, and saving writes the package back with
// everything the run did not change kept as it was.
//
// What the model holds: the main text as host/docx/main_text.h counts it, and behind it
// the other stories in their order (the main document's text boxes; then each header,
// footer, notes and comments part the main document relates, in the order of its
// relationships: its headers, footers, notes that are no separators, comments, and then its
// text boxes); the bookmarks of every story whose start and end markers are both there,
// a name met before left out, except the hidden ones (names beginning with "_", such as
// "_GoBack"), which the word processor leaves out of its collections too and which stay
// untouched in the file; the document variables of the settings part. A text box's VML
// copy is edited with its DrawingML one. The selection starts as an insertion point at 0
// and is not saved.
//
// Errors: LoadDocx raises file_not_found() or file_access_error() for the file, and
// invalid_document() for everything that makes it no sound .docx, one unsafe to pass on, or
// one that cannot be read faithfully, before anything is written: not a zip package (an
// encrypted document and another OLE compound file named as such), two entries of one name,
// an entry whose name leads out of the folder it is unpacked in (a ".." segment, a leading
// "/", a backslash, a drive letter, a control character) or that is a symbolic link;
// content types that are missing, empty or not well-formed; an internal relationship of any
// part whose target leads out of the package or is missing; no main document (the package's
// officeDocument relationship is the only way to it: one that is external is refused, and no
// other part is taken for it); settings outside the package; malformed XML (with the part,
// line and column), a part read as UTF-8 that is not, a document type or entity
// declaration, elements nested past 1,000, a part past 256 MiB. SaveDocx raises
// cannot_save() for a document that LoadDocx did not make, or when an edit could not be
// written into the XML (an edit across a table cell end, say, or in a text box whose two
// copies differ, or one that removes a text box holding a bookmark; the model took it, the
// file cannot), or when a part it writes would hold a character that XML cannot hold (a control
// character other than tab, line feed and carriage return, NUL included; U+FFFE, U+FFFF):
// in a bookmark's name or a document variable's name or value, named so, the document's own
// variables included when the settings are written again, or anywhere else in a part
// written again (text or a value that the document held and the parser let through), named
// by its part; and file_access_error() when the file cannot be written. Nothing is written
// then.
#pragma once

#include <filesystem>
#include <memory>

#include "host/memory/memory_document.h"

namespace docx {

// The document in the .docx file at `path`.
std::shared_ptr<host::memory::MemoryDocument> LoadDocx(const std::filesystem::path& path);

// Writes `document`, which LoadDocx made, to `path` (the file it came from or another) as
// a new file beside `path` that replaces it only when complete: each part holding stories
// (the main document, a header, ...) when its text or bookmarks changed, the settings part when the
// variables changed (created beside the main document when the package had none, with a new
// relationship and its content type, in the main document's conformance, transitional or strict),
// every other entry copied byte for byte. A part written again keeps what parsing would lose
// outside the edit (xml_part.h).
void SaveDocx(const std::filesystem::path& path, const host::memory::MemoryDocument& document);

}  // namespace docx
