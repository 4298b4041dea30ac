// The component classes and the open document of a command.
#include "cli/session.h"

#include <string>
#include <utility>

#include "cli/command.h"
#include "components/component_files.h"
#include "platform/program.h"
#include "vb/error.h"

namespace cli {

void RegisterComponents(const automation::Machine& machine, std::ostream* verbose) {
  const auto creatable =
      components::MakeComponentsCreatable(*machine.calls, platform::ProgramFolder());
  if (!verbose) return;
  for (const auto& made : creatable) {
    *verbose << "orvel: " << made.prog_id
             << (made.registered ? " is registered: " : " is not registered; using ")
             << made.library << "\n";
  }
}

namespace {

std::shared_ptr<host::memory::MemoryDocument> Load(const DocumentFormat& format,
                                                   const std::filesystem::path& path) {
  try {
    return format.load(path);
  } catch (const vb::Error& error) {
    throw UsageError(path.string() + ": " + error.description());
  }
}

}  // namespace

OpenDocument::OpenDocument(const std::filesystem::path& path,
                           std::shared_ptr<host::memory::MemoryApplication> application)
    : format_(FormatOf(path)),
      document_(Load(format_, path)),
      application_(std::move(application)) {
  application_->Open(document_);
}

OpenDocument::~OpenDocument() {
  try {
    application_->Close(*document_);
  } catch (const vb::Error&) {
    // The document is no longer open: nothing is left to close.
  }
}

}  // namespace cli
