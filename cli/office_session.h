// A document opened in LibreOffice for the length of a command: the office reached on a
// named pipe (--office-pipe NAME, else ORVEL_OFFICE_PIPE) and left running, or else started
// headless for the command and ended after it; the document opened from a private copy;
// the office host's application, which the command hands to the converters it makes.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "host/document_host.h"
#include "host/office/office_application.h"
#include "host/office/office_file.h"
#include "host/office/office_process.h"
#include "host/office/savable.h"

namespace cli {

// Whether a command opens `file` in the office: the office's own kinds (.odt, .fodt, .ott,
// .doc, .dot, .rtf) always, a .docx only when `office` is asked for.
bool OpensInOffice(const std::filesystem::path& file, bool office);

// The pipe of a running office to use: `option`, else ORVEL_OFFICE_PIPE; none means an
// office is started for the command.
std::optional<std::string> OfficePipe(const std::optional<std::string>& option);

class OfficeSession {
 public:
  // Raises vb::Error 429 with one line naming the cause when the office cannot be used,
  // office_lost() when the office goes away while the file is opened, vb::Error 75 when the
  // file cannot be read, and UsageError naming the file when it is missing or not a document
  // of its kind. `links` says whether the document may fetch what it links to.
  OfficeSession(const std::optional<std::string>& pipe, const std::filesystem::path& file,
                host::office::Links links = host::office::Links::kKept);
  OfficeSession(const OfficeSession&) = delete;
  OfficeSession& operator=(const OfficeSession&) = delete;
  ~OfficeSession();

  const std::shared_ptr<host::Application>& application() const { return application_; }
  std::shared_ptr<host::Document> document() const { return application_->ActiveDocument(); }
  // Saves the document as `target`, in the format of its extension; raises vb::Error, and
  // cannot_save() before anything is written for a variable that a .docx cannot hold, as
  // the .docx host refuses it, whatever the format.
  void Save(const std::filesystem::path& target) const {
    host::office::CheckSavable(*document());
    file_->Save(target);
  }
  // Whether the office has gone away (ended, crashed, closed the connection).
  bool lost() const { return connection_->lost(); }

 private:
  std::unique_ptr<host::office::OfficeConnection> connection_;
  std::unique_ptr<host::office::OfficeFile> file_;
  std::shared_ptr<host::Application> application_;
};

}  // namespace cli
