// Opening document files in the office from a private copy, only as documents of their
// kind and with their links kept from loading, and saving them safely.
#include "host/office/office_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNameReplace.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/document/XTypeDetection.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/util/XChangesBatch.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <string>
#include <system_error>
#include <utility>

#include "files/save_file.h"
#include "host/docx/docx_document.h"
#include "host/memory/memory_errors.h"
#include "host/office/office_document.h"
#include "host/office/uno_text.h"
#include "vb/strings.h"

namespace host::office {
namespace {

namespace fs = std::filesystem;
namespace uno = css::uno;
using css::beans::PropertyValue;

struct Format {
  std::string_view extension;
  const char* filter;  // the office's export filter
  // The office's types (its type detection's names) of a document of this kind; none for a
  // kind that is only saved.
  std::array<std::string_view, 4> types;
};

constexpr Format kFormats[] = {
    {".odt", "writer8", {"writer8"}},
    {".fodt", "OpenDocument Text Flat XML", {"writer_ODT_FlatXML"}},
    {".ott", "writer8_template", {"writer8_template"}},
    // Word's binary documents of every release the office reads.
    {".doc",
     "MS Word 97",
     {"writer_MS_Word_97", "writer_MS_Word_95", "writer_MS_WinWord_60", "writer_MS_WinWord_5"}},
    {".dot", "MS Word 97 Vorlage", {"writer_MS_Word_97_Vorlage", "writer_MS_Word_95_Vorlage"}},
    {".rtf", "Rich Text Format", {"writer_Rich_Text_Format"}},
    // Word's own .docx and the strict Office Open XML of the standard.
    {".docx", "MS Word 2007 XML", {"writer_MS_Word_2007", "writer_OOXML"}},
    {".pdf", "writer_pdf_Export", {}},
};

// The folder of a private copy: its name marks the documents this host opened.
constexpr std::string_view kPrivateFolder = "orvel_document.";

// The format of an extension in any letter case (".ODT" as ".odt"), as users name files.
const Format* FormatOf(std::string_view extension) {
  const std::string lower = vb::LCase(extension);
  for (const Format& format : kFormats) {
    if (format.extension == lower) return &format;
  }
  return nullptr;
}

bool Opens(const Format& format) { return !format.types[0].empty(); }

bool IsOfKind(const Format& format, std::string_view type) {
  for (const std::string_view kind : format.types) {
    if (!kind.empty() && kind == type) return true;
  }
  return false;
}

PropertyValue Property(const char* name, uno::Any value) {
  return PropertyValue(rtl::OUString::createFromAscii(name), 0, std::move(value),
                       css::beans::PropertyState_DIRECT_VALUE);
}

// The count comes from the array's type, so it cannot fall out of step with the list of values.
template <std::size_t N>
uno::Sequence<PropertyValue> Properties(const PropertyValue (&values)[N]) {
  return uno::Sequence<PropertyValue>(values, static_cast<sal_Int32>(N));
}

// Has to run right after the call that failed, since a later library call may overwrite errno.
std::string ErrnoText() { return std::error_code(errno, std::generic_category()).message(); }

// What the office's type detection takes a file for: its type, the filter that reads it
// and the type's name as the office shows it; an empty type when it knows no type for it.
struct Detected {
  rtl::OUString type;
  rtl::OUString filter;
  std::string name;
};

Detected DetectType(const uno::Reference<uno::XComponentContext>& context, const std::string& url) {
  const uno::Reference<css::document::XTypeDetection> detection(
      context->getServiceManager()->createInstanceWithContext("com.sun.star.document.TypeDetection",
                                                              context),
      uno::UNO_QUERY_THROW);
  uno::Sequence<PropertyValue> descriptor(1);
  descriptor.getArray()[0] = Property("URL", uno::Any(ToOffice(url)));
  Detected detected;
  // Deep: by the file's content, not by its name alone.
  detected.type = detection->queryTypeByDescriptor(descriptor, true);
  if (detected.type.isEmpty()) return detected;
  uno::Sequence<PropertyValue> properties;
  uno::Reference<css::container::XNameAccess>(detection, uno::UNO_QUERY_THROW)
      ->getByName(detected.type) >>= properties;
  for (const PropertyValue& property : properties) {
    rtl::OUString value;
    if (property.Name == "PreferredFilter" && (property.Value >>= value)) detected.filter = value;
    if (property.Name == "UIName" && (property.Value >>= value)) detected.name = FromOffice(value);
  }
  if (detected.name.empty()) detected.name = FromOffice(detected.type);
  return detected;
}

// Whether a document opened from a private copy of this host is open in the office.
bool PrivateCopyOpen(const uno::Reference<uno::XComponentContext>& context) {
  const auto components =
      css::frame::Desktop::create(context)->getComponents()->createEnumeration();
  while (components->hasMoreElements()) {
    const uno::Reference<css::frame::XModel> model(components->nextElement(), uno::UNO_QUERY);
    if (model.is() &&
        FromOffice(model->getURL()).find("/" + std::string(kPrivateFolder)) != std::string::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

// The office's option that keeps documents outside its trusted locations from fetching or
// reading anything they link to ("stealth mode"), turned on for as long as a document of
// this host is open. The office checks it whenever a link would be followed, on loading
// and later alike (a PDF export draws a linked image then). An office on a pipe is the
// user's: the option is set back as it was once no document of this host is open in it any
// more, so that a second run in the same office is never left unguarded by the first.
class OfficeFile::LinkBlock {
 public:
  explicit LinkBlock(const uno::Reference<uno::XComponentContext>& context) : context_(context) {
    uno::Sequence<uno::Any> arguments(1);
    arguments.getArray()[0] <<= Property(
        "nodepath", uno::Any(rtl::OUString("/org.openoffice.Office.Common/Security/Scripting")));
    options_.set(css::configuration::theDefaultProvider::get(context_)->createInstanceWithArguments(
                     "com.sun.star.configuration.ConfigurationUpdateAccess", arguments),
                 uno::UNO_QUERY_THROW);
    bool on = false;
    options_->getByName(rtl::OUString::createFromAscii(kOption)) >>= on;
    if (on) return;
    try {
      Set(true);
    } catch (const uno::Exception& error) {
      throw vb::cannot_create_object(
          "LibreOffice cannot be used: its option BlockUntrustedRefererLinks, which keeps a "
          "document's links from being followed, cannot be turned on (" +
          FromOffice(error.Message) + "); --update-links runs with the links followed");
    }
    turned_on_ = true;
  }
  LinkBlock(const LinkBlock&) = delete;
  LinkBlock& operator=(const LinkBlock&) = delete;

  ~LinkBlock() {
    if (!turned_on_) return;
    try {
      if (!PrivateCopyOpen(context_)) Set(false);
    } catch (const uno::Exception&) {
      // The office went away, and its option with it: a started one is discarded, and one on
      // a pipe keeps the option on, which is the safe side.
    }
  }

 private:
  static constexpr const char* kOption = "BlockUntrustedRefererLinks";

  void Set(bool on) {
    uno::Reference<css::container::XNameReplace>(options_, uno::UNO_QUERY_THROW)
        ->replaceByName(rtl::OUString::createFromAscii(kOption), uno::Any(on));
    uno::Reference<css::util::XChangesBatch>(options_, uno::UNO_QUERY_THROW)->commitChanges();
  }

  uno::Reference<uno::XComponentContext> context_;
  uno::Reference<css::container::XNameAccess> options_;
  bool turned_on_ = false;
};

bool OpensExtension(std::string_view extension) {
  const Format* format = FormatOf(extension);
  return format != nullptr && Opens(*format);
}

// Being in the table is enough, as each entry names an export filter.
bool SavesExtension(std::string_view extension) { return FormatOf(extension) != nullptr; }

bool KeepsVariables(std::string_view extension) {
  const std::string lower = vb::LCase(extension);
  return SavesExtension(lower) && lower != ".doc" && lower != ".dot" && lower != ".pdf";
}

OfficeFile::OfficeFile(const uno::Reference<uno::XComponentContext>& context, const fs::path& path,
                       const fs::path& scratch, Links links) {
  const std::string extension = path.extension().string();
  const Format* format = FormatOf(extension);
  if (format == nullptr || !Opens(*format)) {
    throw vb::invalid_procedure_call(
        path.string() + ": the office host does not open " +
        (extension.empty() ? "files without an extension" : extension + " files"));
  }
  // Read as a regular file, so that a FIFO or a device is refused rather than waited on.
  std::string bytes;
  try {
    bytes = files::ReadRegularFile(path.string());
  } catch (const files::FileError& error) {
    throw host::memory::read_error(error);
  }
  if (bytes.empty()) {
    throw host::memory::invalid_document(path.string() + " is empty, not a " + extension +
                                         " document");
  }
  std::string pattern = ((scratch.empty() ? fs::temp_directory_path() : scratch) /
                         (std::string(kPrivateFolder) + "XXXXXX"))
                            .string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw host::memory::file_access_error("a private folder: " + ErrnoText());
  }
  folder_ = pattern;
  std::error_code ec;
  try {
    const fs::path copy = folder_ / ("document" + extension);
    const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw files::FileError(errno, copy.string(), "create the private copy");
    try {
      files::WriteAll(fd, bytes, copy.string());
    } catch (...) {
      ::close(fd);
      throw;
    }
    ::close(fd);
    InOffice("open " + path.string(), [&] {
      const std::string url = FileUrl(copy);
      const Detected detected = DetectType(context, url);
      if (!IsOfKind(*format, FromOffice(detected.type))) {
        throw host::memory::invalid_document(
            path.string() + " is not a " + extension + " document (LibreOffice takes it for " +
            (detected.type.isEmpty() ? std::string("nothing it knows") : detected.name) + ")");
      }
      if (links == Links::kKept) links_ = std::make_unique<LinkBlock>(context);
      const PropertyValue load[] = {
          Property("Hidden", uno::Any(true)),
          Property("FilterName", uno::Any(detected.filter)),
          Property("MacroExecutionMode", uno::Any(css::document::MacroExecMode::NEVER_EXECUTE)),
          Property("UpdateDocMode",
                   uno::Any(links == Links::kKept ? css::document::UpdateDocMode::NO_UPDATE
                                                  : css::document::UpdateDocMode::QUIET_UPDATE)),
      };
      const auto component = css::frame::Desktop::create(context)->loadComponentFromURL(
          ToOffice(url), "_blank", 0, Properties(load));
      model_.set(component, uno::UNO_QUERY);
      if (!model_.is() ||
          !uno::Reference<css::text::XTextDocument>(component, uno::UNO_QUERY).is()) {
        throw host::memory::invalid_document("LibreOffice cannot open " + path.string() +
                                             " as a text document");
      }
    });
    if (extension == ".docx") {
      std::vector<NamedValue> variables;
      for (const auto& variable : docx::LoadDocx(path)->Data().variables) {
        variables.push_back({variable.name, variable.value});
      }
      InOffice("open " + path.string(), [&] { AddMissingVariables(model_, variables); });
    }
  } catch (const files::FileError& error) {
    fs::remove_all(folder_, ec);
    throw host::memory::file_access_error(error.what());
  } catch (...) {
    CloseDocument(model_);
    model_.clear();
    links_.reset();
    fs::remove_all(folder_, ec);
    throw;
  }
}

OfficeFile::~OfficeFile() {
  CloseDocument(model_);
  model_.clear();
  links_.reset();
  std::error_code ec;
  fs::remove_all(folder_, ec);
}

void OfficeFile::Save(const fs::path& target) const {
  const Format* format = FormatOf(target.extension().string());
  if (format == nullptr) {
    throw vb::invalid_procedure_call(target.string() + ": the office host does not save " +
                                     target.extension().string() + " files");
  }
  // The office writes into the private folder, where its lock file and anything of a save
  // it did not finish go with the folder.
  const fs::path saved = folder_ / ("saved" + target.extension().string());
  std::error_code ec;
  try {
    const PropertyValue store[] = {
        Property("FilterName", uno::Any(rtl::OUString::createFromAscii(format->filter))),
        Property("Overwrite", uno::Any(true)),
    };
    InOffice("save " + target.string(), [&] {
      uno::Reference<css::frame::XStorable>(model_, uno::UNO_QUERY_THROW)
          ->storeToURL(ToOffice(FileUrl(saved)), Properties(store));
    });
    files::SaveFile(target.string(), files::ReadRegularFile(saved.string()));
  } catch (const files::FileError& error) {
    fs::remove(saved, ec);
    throw host::memory::save_error(error);
  } catch (...) {
    fs::remove(saved, ec);
    throw;
  }
  fs::remove(saved, ec);
}

// Called from the destructor and from a catch block, so a UNO exception must not leave it. An
// empty reference is accepted and ignored.
void CloseDocument(const uno::Reference<css::frame::XModel>& model) {
  if (!model.is()) return;
  try {
    // With true, whoever objects to closing takes over the duty to close the document later.
    uno::Reference<css::util::XCloseable>(model, uno::UNO_QUERY_THROW)->close(true);
  } catch (const uno::Exception&) {
    // The document is gone already, or the office with it.
  }
}

void AddMissingVariables(const uno::Reference<css::frame::XModel>& model,
                         const std::vector<NamedValue>& variables) {
  // Asking for variables does not build the text index, so the main text is not read here.
  const auto document = DocumentOf(model->getCurrentController());
  const auto present = document->Variables();
  for (const NamedValue& variable : variables) {
    bool found = false;
    // Listed anew for each variable, so a name that occurs twice is added once, with its first
    // value.
    for (const auto& have : present->Enumerate()) found = found || have->Name() == variable.name;
    if (!found) present->Add(variable.name, variable.value);
  }
}

}  // namespace host::office
