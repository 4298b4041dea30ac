// A document of the command opened in LibreOffice.
#include "cli/office_session.h"

#include <signal.h>

#include <cstdlib>

#include "cli/command.h"
#include "cli/document_files.h"
#include "host/office/agreement.h"
#include "host/office/uno_text.h"
#include "vb/error.h"

namespace cli {

bool OpensInOffice(const std::filesystem::path& file, bool office) {
  const std::string extension = LowerExtension(file);
  if (extension == ".docx") return office;
  return host::office::OpensExtension(extension);
}

std::optional<std::string> OfficePipe(const std::optional<std::string>& option) {
  if (option) return option;
  if (const char* pipe = std::getenv("ORVEL_OFFICE_PIPE"); pipe != nullptr && *pipe != '\0') {
    return std::string(pipe);
  }
  return std::nullopt;
}

namespace {

// The office is reached over a local socket. Should the office go away, a write to it must
// fail with EPIPE, which its bridge turns into a disposed connection that the office host
// reports as an error, rather than end orvel at once, silently, by SIGPIPE. Made before the
// connection, so that the bridge's own threads never see the signal either.
void IgnoreBrokenPipes() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
}

std::unique_ptr<host::office::OfficeConnection> Connect(const std::optional<std::string>& pipe) {
  IgnoreBrokenPipes();
  return pipe ? host::office::ConnectOffice(*pipe) : host::office::StartOffice();
}

}  // namespace

OfficeSession::OfficeSession(const std::optional<std::string>& pipe,
                             const std::filesystem::path& file, host::office::Links links)
    : connection_(Connect(pipe)) {
  auto application = host::office::NewOfficeApplication(connection_->context());
  try {
    // The private copy goes with a started office, so that it goes with it in every case.
    file_ = std::make_unique<host::office::OfficeFile>(connection_->context(), file,
                                                       connection_->scratch(), links);
    host::office::InOffice("reach the document's window", [&] {
      application->SetFrame(file_->model()->getCurrentController()->getFrame());
    });
  } catch (const vb::Error& error) {
    file_.reset();
    if (connection_->lost()) throw host::office::office_lost("open " + file.string());
    // A missing file, or one that is not a document of its kind, is the user's input; a file
    // that cannot be read, and an office that cannot be used, are failures.
    if (error.number() == 5 || error.number() == 53) throw UsageError(error.description());
    throw;
  }
  // A .docx must read in the office as the file host reads it, or the run would write
  // elsewhere than the file host writes.
  if (file.extension() == ".docx") {
    try {
      host::office::CheckReadsAsPackage(*application->ActiveDocument(), file);
    } catch (const vb::Error& error) {
      if (connection_->lost()) throw;
      throw UsageError(error.description());
    }
  }
  application_ = application;
}

OfficeSession::~OfficeSession() = default;

}  // namespace cli
