// Documents on disk, by the extension of their file name in any letter case: how each kind
// (.json; .docx, .docm, .dotx, .dotm) is loaded into the in-memory document and saved from
// it. A new kind of file is one more entry of the table in document_files.cc.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/memory/memory_document.h"
#include "vb/msgbox.h"

namespace cli {

using Messages = std::vector<vb::ScriptedMessageBox::Record>;

struct DocumentFormat {
  const char* extension;  // ".json", in lower case
  // The document in the file. Raises vb::Error naming the problem.
  std::shared_ptr<host::memory::MemoryDocument> (*load)(const std::filesystem::path& path);
  // The document and the message boxes of its run as the file's content, or null for a
  // binary kind, which cannot go to standard output.
  std::string (*format)(const host::memory::MemoryDocument& document, const Messages& messages);
  // Writes the document, which `load` of this kind made, to a new file beside `target` and
  // moves it into place once complete, with the message boxes of its run where the kind
  // keeps them. Raises vb::Error naming the problem; nothing is written then.
  void (*save)(const std::filesystem::path& target, const host::memory::MemoryDocument& document,
               const Messages& messages);
};

// The kind of document a file name names, its extension in any letter case. Raises
// UsageError for an unknown extension.
const DocumentFormat& FormatOf(const std::filesystem::path& path);

// The extension of a file name in lower case (".docx" for "V.DOCX").
std::string LowerExtension(const std::filesystem::path& path);

}  // namespace cli
