// The errors that the in-memory document raises, each number and description written once.
// The numbers are those the word processor uses for the same failures, so that a run's
// error report reads alike on every host. The .docx host, built on this model, raises the
// same ones.
#pragma once

#include <string_view>

#include "files/save_file.h"
#include "vb/error.h"

namespace host::memory {

// 4248 "This command is not available because no document is open."
vb::Error no_document();
// 5941 "The requested member of the collection does not exist.": a missing item, by index
// or by name.
vb::Error missing_member();
// 5825 "Object has been deleted.": a bookmark or variable used after its Delete.
vb::Error object_deleted();
// 4608 "Value out of range": a position outside the main text, or a start behind the end.
vb::Error value_out_of_range();
// 5101 "This bookmark does not exist.": Selection.GoTo to a name no bookmark has.
vb::Error bookmark_not_found();
// 5828 "Bad bookmark name.": an empty bookmark name.
vb::Error bad_bookmark_name();
// 5903 "The variable name already exists.": Variables.Add with a name that is taken.
vb::Error variable_exists();
// 5 "Invalid document: " and what is wrong: document data that cannot be loaded.
vb::Error invalid_document(std::string_view problem);
// 5 "Cannot save the document: " and why.
vb::Error cannot_save(std::string_view problem);
// 53 "File not found: " and the file.
vb::Error file_not_found(std::string_view path);
// 75 "Path/File access error: " and the file: a file that cannot be read or written.
vb::Error file_access_error(std::string_view path);
// The error of a file that the file system would not read: file_not_found() of its path
// for a missing file, else 75 with the file, what failed and the system's reason
// ("Path/File access error: /home/u/a.json: cannot read it: not a regular file").
vb::Error read_error(const files::FileError& error);
// The error of a save that the file system refused: 75 with the file, what failed and why
// ("Path/File access error: /home/u/a.docx: cannot write the new file: No space left on
// device").
vb::Error save_error(const files::FileError& error);

}  // namespace host::memory
