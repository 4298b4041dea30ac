// The errors that the in-memory document raises. The word processor's own errors come from
// vb/error.h, so that a run's error report reads alike on every host; the .docx host, built
// on this model, raises the same ones. Beside them the descriptions of a document file that
// cannot be loaded or saved.
#pragma once

#include <string_view>

#include "files/save_file.h"
#include "vb/error.h"

namespace host::memory {

using vb::bad_bookmark_name;
using vb::bookmark_not_found;
using vb::missing_member;
using vb::no_document;
using vb::object_deleted;
using vb::value_out_of_range;
using vb::variable_exists;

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
