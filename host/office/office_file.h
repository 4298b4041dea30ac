// Document files opened in an office and saved from it. A file is opened from a private
// copy, hidden, with its macros never run, so that the office neither writes to nor locks
// the user's file; saving writes a new file beside the target in the format its extension
// names and moves it into place only when complete.
//
// Formats by extension: .odt, .fodt, .ott, .doc, .dot, .rtf and .docx open and save;
// .pdf only saves. Errors are vb::Error: 53 for a file that does not exist, 75 for one
// that cannot be read or written, 5 for an extension the office host does not know and for
// a file the office cannot open as a text document.
#pragma once

#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_url.h"

namespace host::office {

// Whether the office host opens files with this extension (".odt"), and saves them.
bool OpensExtension(std::string_view extension);
bool SavesExtension(std::string_view extension);
// Whether the office keeps the document's variables in a file of this kind. Its Word 97
// export (.doc, .dot) writes no variable that no field shows, and a PDF keeps none.
bool KeepsVariables(std::string_view extension);

class OfficeFile {
 public:
  // Opens `path` in the office of `context`. A .docx file's document variables that the
  // office dropped when it opened it (those no field uses) are added back as variables, in
  // the file's order, so that the run sees every one.
  // The private copy is made in a new folder under `scratch` (the temporary folder when
  // empty).
  OfficeFile(const css::uno::Reference<css::uno::XComponentContext>& context,
             const std::filesystem::path& path, const std::filesystem::path& scratch = {});
  OfficeFile(const OfficeFile&) = delete;
  OfficeFile& operator=(const OfficeFile&) = delete;
  // Closes the document and removes the private copy.
  ~OfficeFile();

  const css::uno::Reference<css::frame::XModel>& model() const { return model_; }

  // Saves the document as `target` in the format of its extension.
  void Save(const std::filesystem::path& target) const;

 private:
  std::filesystem::path folder_;  // holds the private copy
  css::uno::Reference<css::frame::XModel> model_;
};

// Closes a document of the office, discarding its changes; never raises.
void CloseDocument(const css::uno::Reference<css::frame::XModel>& model);

// Adds each of `variables` (name, value) that the document does not have as a variable.
// Raises office_failed().
struct NamedValue {
  std::string name;
  std::string value;
};
void AddMissingVariables(const css::uno::Reference<css::frame::XModel>& model,
                         const std::vector<NamedValue>& variables);

// A file URL for a local path, every byte outside the unreserved set percent-encoded.
using files::FileUrl;

}  // namespace host::office
