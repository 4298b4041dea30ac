// Document files opened in an office and saved from it. A file is opened from a private
// copy, hidden, with its macros never run, so that the office neither writes to nor locks
// the user's file; saving has the office write into that private folder, and the finished
// file is then moved into place by files/, so that the target is the old file or the new one
// whole and nothing of the office (its lock files, a half-written file) is left beside it.
//
// Only documents of their kind: before a file is loaded, the office's own type detection
// (deep, by the content) must take it for a document of its extension's kind; an empty file,
// a file of another kind and one the office could open only as plain text are refused.
//
// Nothing from outside: unless the caller asks for the links to be followed, the document
// fetches nothing it links to (images, sections, objects, data) while it is open, whatever
// it is saved as. The office's option "block any links from documents not among the trusted
// locations" does that; it is turned on while the document is open (see OfficeFile) and
// the document's links are not updated on loading.
//
// Formats by extension: .odt, .fodt, .ott, .doc, .dot, .rtf and .docx open and save;
// .pdf only saves. Errors are vb::Error: 53 for a file that does not exist; 75 for one that
// cannot be read or written; 5 for an extension the office host does not know, for a file
// that is not of its extension's kind (its description starts "Invalid document: ") and
// for a failure of the office (office_failed, office_lost); 429 when the office cannot be
// kept from following links.
#pragma once

#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <filesystem>
#include <memory>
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

// What the office may do with a document's links while it is open.
enum class Links {
  kKept,     // nothing fetched or read from outside the document; the links stay as they are
  kUpdated,  // fetched and updated as the office does when the user allows it
};

class OfficeFile {
 public:
  // Opens `path` in the office of `context`. A .docx file's document variables that the
  // office dropped when it opened it (those no field uses) are added back as variables, in
  // the file's order, so that the run sees every one.
  // The private copy is made in a new folder under `scratch` (the temporary folder when
  // empty). With Links::kKept the office's link blocking is on from before the document is
  // opened until it is closed (when no other document opened so is still open, the option
  // is set back as it was).
  OfficeFile(const css::uno::Reference<css::uno::XComponentContext>& context,
             const std::filesystem::path& path, const std::filesystem::path& scratch = {},
             Links links = Links::kKept);
  OfficeFile(const OfficeFile&) = delete;
  OfficeFile& operator=(const OfficeFile&) = delete;
  // Closes the document and removes the private copy.
  ~OfficeFile();

  const css::uno::Reference<css::frame::XModel>& model() const { return model_; }

  // Saves the document as `target` in the format of its extension: the office writes the
  // file into the private folder, files/ moves it into place. The target is unchanged when
  // this raises.
  void Save(const std::filesystem::path& target) const;

 private:
  class LinkBlock;

  std::filesystem::path folder_;      // holds the private copy and the files the office saves
  std::unique_ptr<LinkBlock> links_;  // while the document's links are kept from loading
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
