// What the document commands of `orvel` share: the component classes registered for
// creation by programmatic identifier, and a loaded document open for the length of a
// command in the application that `orvel`'s main chose (cli::Machine::documents).
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>

#include "automation/machine.h"
#include "cli/document_files.h"
#include "host/memory/memory_document.h"

namespace cli {

// Makes CL_IND_WORDS, INTL_WORDS and OS_GUARD creatable by class: a class registered in the
// machine's registry store is created from the component file registered there; a class
// that is not is created from its component file beside `orvel` (IND_WORDS.dll,
// INTL_WORDS.dll, OS_GUARD.dll), so the command line works without registration. With
// verbose, says which for each class.
void RegisterComponents(const automation::Machine& machine, std::ostream* verbose = nullptr);

// A document file loaded and opened as the active document; closed again at the end.
class OpenDocument {
 public:
  // Opens the file in `application`. Raises UsageError naming the file and the problem when
  // it cannot be loaded.
  OpenDocument(const std::filesystem::path& path,
               std::shared_ptr<host::memory::MemoryApplication> application);
  OpenDocument(const OpenDocument&) = delete;
  OpenDocument& operator=(const OpenDocument&) = delete;
  ~OpenDocument();

  const DocumentFormat& format() const { return format_; }
  const std::shared_ptr<host::memory::MemoryDocument>& document() const { return document_; }

 private:
  const DocumentFormat& format_;
  std::shared_ptr<host::memory::MemoryDocument> document_;
  std::shared_ptr<host::memory::MemoryApplication> application_;
};

}  // namespace cli
