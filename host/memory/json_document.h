// The in-memory document as a .json file, for tests, debugging and bug reports:
//
//   {"text": "Pay !@# only. Amount: 1234.50",
//    "selection": {"start": 22, "end": 29},
//    "bookmarks": [{"name": "AMT", "start": 22, "end": 29}],
//    "variables": [{"name": "UNIT1", "value": "Rs"}]}
//
// Positions are code-point offsets into "text", ends exclusive; "text" is required, a
// missing "selection" is an insertion point at 0, missing arrays are empty. A saved
// document adds "messages": every message box of the run, in order, each
// {"prompt", "caption" (null when none), "buttons": "OK"|"OKCancel",
// "answer": "OK"|"Cancel"}. Loading ignores "messages" and refuses any other unknown field,
// a key given twice in one object, and a number beyond a double.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/memory/memory_document.h"
#include "vb/msgbox.h"

namespace host::memory {

// The document that a .json text describes. Raises invalid_document() naming the problem
// and the field: not JSON, a field of the wrong type or unknown, and everything
// NewMemoryDocument refuses. Nothing is built unless all of it is sound.
std::shared_ptr<MemoryDocument> ParseJsonDocument(std::string_view json);

// ParseJsonDocument of a file's content; raises read_error() when it
// cannot be read or is not a regular file, without waiting on a FIFO.
std::shared_ptr<MemoryDocument> LoadJsonDocument(const std::filesystem::path& path);

// The .json text of the document and the message boxes of its run, fields in the order
// text, selection, bookmarks, variables, messages. Raises cannot_save() when a text holds
// bytes that are not UTF-8.
std::string FormatJsonDocument(const DocumentData& data,
                               const std::vector<vb::ScriptedMessageBox::Record>& messages = {});

// Saves FormatJsonDocument as files/save_file.h saves: a new file beside the file that
// `path` ends at, with its mode, moved into place once complete, nothing left behind
// otherwise. Raises cannot_save() as FormatJsonDocument does, before anything is written,
// and save_error() when the file cannot be written.
void SaveJsonDocument(const std::filesystem::path& path, const DocumentData& data,
                      const std::vector<vb::ScriptedMessageBox::Record>& messages = {});

}  // namespace host::memory
