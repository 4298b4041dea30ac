// What the document commands of `orvel` share in one process: the application over the
// documents they open, the component classes registered for creation by programmatic
// identifier, and a loaded document open for the length of a command.
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>

#include "automation/machine.h"
#include "cli/document_files.h"
#include "host/memory/memory_document.h"

namespace cli {

// The process's application, installed with host::SetApplication on first use. One for
// the process, because the converter classes keep the application they first meet.
host::memory::MemoryApplication& Application();

// Makes CL_IND_WORDS, INTL_WORDS and OS_GUARD creatable by class: a class registered in the
// machine's registry store is created from the component file registered there; a class
// that is not is created from its component file beside `orvel` (IND_WORDS.dll,
// INTL_WORDS.dll, OS_GUARD.dll), so the command line works without registration. With
// verbose, says which for each class.
void RegisterComponents(const automation::Machine& machine, std::ostream* verbose = nullptr);

// A document file loaded and opened as the active document; closed again at the end.
class OpenDocument {
 public:
  // Raises UsageError naming the file and the problem when it cannot be loaded.
  explicit OpenDocument(const std::filesystem::path& path);
  OpenDocument(const OpenDocument&) = delete;
  OpenDocument& operator=(const OpenDocument&) = delete;
  ~OpenDocument();

  const DocumentFormat& format() const { return format_; }
  const std::shared_ptr<host::memory::MemoryDocument>& document() const { return document_; }

 private:
  const DocumentFormat& format_;
  std::shared_ptr<host::memory::MemoryDocument> document_;
};

}  // namespace cli
