// The application, the component classes and the open document of a command.
#include "cli/session.h"

#include <mutex>

#include "cli/command.h"
#include "os_guard/os_guard.h"
#include "vb/error.h"
#include "words_indian/cl_ind_words.h"
#include "words_international/intl_words.h"

namespace cli {

host::memory::MemoryApplication& Application() {
  static const std::shared_ptr<host::memory::MemoryApplication> application = [] {
    auto app = host::memory::NewMemoryApplication();
    host::SetApplication(app);
    return app;
  }();
  return *application;
}

void RegisterComponents() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    words_indian::RegisterClass();
    words_international::RegisterClass();
    os_guard::RegisterClass();
  });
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

OpenDocument::OpenDocument(const std::filesystem::path& path)
    : format_(FormatOf(path)), document_(Load(format_, path)) {
  Application().Open(document_);
}

OpenDocument::~OpenDocument() {
  try {
    Application().Close(*document_);
  } catch (const vb::Error&) {
    // The document is no longer open: nothing is left to close.
  }
}

}  // namespace cli
