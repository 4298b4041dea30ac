// The kinds of document file that `orvel` reads and writes.
#include "cli/document_files.h"

#include "cli/command.h"
#include "host/docx/docx_document.h"
#include "host/memory/json_document.h"
#include "vb/strings.h"

namespace cli {
namespace {

void SaveJson(const std::filesystem::path& target, const host::memory::MemoryDocument& document,
              const Messages& messages) {
  host::memory::SaveJsonDocument(target, document.Data(), messages);
}

std::string FormatJson(const host::memory::MemoryDocument& document, const Messages& messages) {
  return host::memory::FormatJsonDocument(document.Data(), messages);
}

// A .docx file keeps no message boxes; they are on standard error. The macro-enabled
// document and the templates are the same package with another content type for the main
// part, which the package keeps as it was, with the macros' parts byte for byte; none of
// them is ever run.
void SaveDocx(const std::filesystem::path& target, const host::memory::MemoryDocument& document,
              const Messages& /*messages*/) {
  docx::SaveDocx(target, document);
}

constexpr DocumentFormat kFormats[] = {
    {".json", host::memory::LoadJsonDocument, FormatJson, SaveJson},
    {".docx", docx::LoadDocx, nullptr, SaveDocx},
    {".docm", docx::LoadDocx, nullptr, SaveDocx},
    {".dotx", docx::LoadDocx, nullptr, SaveDocx},
    {".dotm", docx::LoadDocx, nullptr, SaveDocx},
};

}  // namespace

std::string LowerExtension(const std::filesystem::path& path) {
  return vb::LCase(path.extension().string());
}

const DocumentFormat& FormatOf(const std::filesystem::path& path) {
  const std::string extension = LowerExtension(path);
  std::string known;
  for (const auto& format : kFormats) {
    if (extension == format.extension) return format;
    known += known.empty() ? "" : ", ";
    known += format.extension;
  }
  throw UsageError(path.string() + ": not a kind of document orvel knows (known: " + known + ")");
}

}  // namespace cli
