// Opening document files in the office from a private copy, and saving them safely.
#include "host/office/office_file.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <string>
#include <system_error>
#include <utility>

#include "host/docx/docx_document.h"
#include "host/memory/memory_errors.h"
#include "host/office/office_document.h"
#include "host/office/uno_text.h"

namespace host::office {
namespace {

namespace fs = std::filesystem;
namespace uno = css::uno;
using css::beans::PropertyValue;

struct Format {
  std::string_view extension;
  const char* filter;  // the office's export filter
  bool opens;
};

constexpr Format kFormats[] = {
    {".odt", "writer8", true},
    {".fodt", "OpenDocument Text Flat XML", true},
    {".ott", "writer8_template", true},
    {".doc", "MS Word 97", true},
    {".dot", "MS Word 97 Vorlage", true},
    {".rtf", "Rich Text Format", true},
    {".docx", "MS Word 2007 XML", true},
    {".pdf", "writer_pdf_Export", false},
};

const Format* FormatOf(std::string_view extension) {
  for (const Format& format : kFormats) {
    if (format.extension == extension) return &format;
  }
  return nullptr;
}

PropertyValue Property(const char* name, uno::Any value) {
  return PropertyValue(rtl::OUString::createFromAscii(name), 0, std::move(value),
                       css::beans::PropertyState_DIRECT_VALUE);
}

template <std::size_t N>
uno::Sequence<PropertyValue> Properties(const PropertyValue (&values)[N]) {
  return uno::Sequence<PropertyValue>(values, static_cast<sal_Int32>(N));
}

std::string ErrnoText() { return std::error_code(errno, std::generic_category()).message(); }

}  // namespace

bool OpensExtension(std::string_view extension) {
  const Format* format = FormatOf(extension);
  return format != nullptr && format->opens;
}

bool SavesExtension(std::string_view extension) { return FormatOf(extension) != nullptr; }

bool KeepsVariables(std::string_view extension) {
  return SavesExtension(extension) && extension != ".doc" && extension != ".dot" &&
         extension != ".pdf";
}

OfficeFile::OfficeFile(const uno::Reference<uno::XComponentContext>& context, const fs::path& path,
                       const fs::path& scratch) {
  const std::string extension = path.extension().string();
  const Format* format = FormatOf(extension);
  if (format == nullptr || !format->opens) {
    throw vb::invalid_procedure_call(
        path.string() + ": the office host does not open " +
        (extension.empty() ? "files without an extension" : extension + " files"));
  }
  std::error_code ec;
  if (!fs::exists(path, ec)) throw host::memory::file_not_found(path.string());
  std::string pattern =
      ((scratch.empty() ? fs::temp_directory_path() : scratch) / "orvel_document.XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw host::memory::file_access_error("a private folder: " + ErrnoText());
  }
  folder_ = pattern;
  const fs::path copy = folder_ / ("document" + extension);
  if (!fs::copy_file(path, copy, ec)) {
    fs::remove_all(folder_, ec);
    throw host::memory::file_access_error(path.string());
  }
  try {
    // The filter of the extension, so that a file which is not of its kind is refused
    // rather than opened as plain text.
    const PropertyValue load[] = {
        Property("Hidden", uno::Any(true)),
        Property("FilterName", uno::Any(rtl::OUString::createFromAscii(format->filter))),
        Property("MacroExecutionMode", uno::Any(css::document::MacroExecMode::NEVER_EXECUTE)),
    };
    const auto component = InOffice("open " + path.string(), [&] {
      return css::frame::Desktop::create(context)->loadComponentFromURL(
          ToOffice(FileUrl(copy)), "_blank", 0, Properties(load));
    });
    model_.set(component, uno::UNO_QUERY);
    if (!model_.is() || !uno::Reference<css::text::XTextDocument>(component, uno::UNO_QUERY).is()) {
      CloseDocument(model_);
      model_.clear();
      throw vb::invalid_procedure_call("LibreOffice cannot open " + path.string() +
                                       " as a text document");
    }
    if (extension == ".docx") {
      std::vector<NamedValue> variables;
      for (const auto& variable : docx::LoadDocx(path)->Data().variables) {
        variables.push_back({variable.name, variable.value});
      }
      AddMissingVariables(model_, variables);
    }
  } catch (...) {
    CloseDocument(model_);
    fs::remove_all(folder_, ec);
    throw;
  }
}

OfficeFile::~OfficeFile() {
  CloseDocument(model_);
  std::error_code ec;
  fs::remove_all(folder_, ec);
}

void OfficeFile::Save(const fs::path& target) const {
  const Format* format = FormatOf(target.extension().string());
  if (format == nullptr) {
    throw vb::invalid_procedure_call(target.string() + ": the office host does not save " +
                                     target.extension().string() + " files");
  }
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw host::memory::file_access_error(target.string() + ": " + ErrnoText());
  // The saved file gets the mode of the file it replaces, or a new file's usual mode.
  std::error_code ec;
  const fs::file_status status = fs::status(target, ec);
  if (fs::exists(status)) {
    ::fchmod(fd, static_cast<mode_t>(status.permissions()) & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  ::close(fd);
  const fs::path temporary = pattern;
  try {
    const PropertyValue store[] = {
        Property("FilterName", uno::Any(rtl::OUString::createFromAscii(format->filter))),
        Property("Overwrite", uno::Any(true)),
    };
    InOffice("save " + target.string(), [&] {
      uno::Reference<css::frame::XStorable>(model_, uno::UNO_QUERY_THROW)
          ->storeToURL(ToOffice(FileUrl(temporary)), Properties(store));
    });
    fs::rename(temporary, target, ec);
    if (ec) throw host::memory::file_access_error(target.string() + ": " + ec.message());
  } catch (...) {
    fs::remove(temporary, ec);
    throw;
  }
}

void CloseDocument(const uno::Reference<css::frame::XModel>& model) {
  if (!model.is()) return;
  try {
    uno::Reference<css::util::XCloseable>(model, uno::UNO_QUERY_THROW)->close(true);
  } catch (const uno::Exception&) {
    // The document is gone already, or the office with it.
  }
}

void AddMissingVariables(const uno::Reference<css::frame::XModel>& model,
                         const std::vector<NamedValue>& variables) {
  const auto document = DocumentOf(model->getCurrentController());
  const auto present = document->Variables();
  for (const NamedValue& variable : variables) {
    bool found = false;
    for (const auto& have : present->Enumerate()) found = found || have->Name() == variable.name;
    if (!found) present->Add(variable.name, variable.value);
  }
}

}  // namespace host::office
