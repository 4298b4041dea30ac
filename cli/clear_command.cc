// `orvel clear`: test() of a converter over a document file, saved in place.
#include "cli/clear_command.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "automation/object.h"
#include "cli/office_session.h"
#include "cli/session.h"
#include "converter/hosted_application.h"
#include "files/save_file.h"
#include "vb/error.h"
#include "words_indian/cl_ind_words.h"

namespace cli {
namespace {

struct ClearOptions {
  std::string file;
  bool office = false;
  std::optional<std::string> office_pipe;
  automation::Machine machine;  // what the converter is made on, with the documents' application
  std::shared_ptr<host::memory::MemoryApplication> documents;  // where document files open
};

// test() of CL_IND_WORDS over the document, which is then saved in place.
void ClearVariables(const automation::Machine& machine,
                    const std::shared_ptr<host::Document>& document) {
  RegisterComponents(machine);
  auto converter = automation::QueryInterface<words_indian::_CL_IND_WORDS>(
      automation::CreateObject(machine, words_indian::kIndWordsProgId));
  if (!converter) throw vb::type_mismatch();
  converter->putref_this_wkbook(document);
  converter->test();
}

int Clear(const ClearOptions& options, Console& console) {
  const std::string& file = options.file;
  std::error_code ec;
  // Only a file that is not there: one that cannot be looked at says why when it is read.
  if (std::filesystem::status(file, ec).type() == std::filesystem::file_type::not_found) {
    throw UsageError(file + ": no such file");
  }
  if (files::IsReadOnly(file)) {
    throw FileFailure(file + ": the file is read-only; nothing was written");
  }
  if (OpensInOffice(file, options.office)) {
    try {
      OfficeSession session(OfficePipe(options.office_pipe), file);
      ClearVariables(converter::WithApplication(options.machine, session.application()),
                     session.document());
      session.Save(file);
    } catch (const vb::Error& error) {
      console.err << "orvel clear: " << file << ": error " << error.number() << ": "
                  << error.description() << "\n";
      return kExitFailed;
    }
    return kExitOk;
  }
  OpenDocument open{std::filesystem::path(file), options.documents};
  try {
    ClearVariables(options.machine, open.document());
    open.format().save(file, *open.document(), {});
  } catch (const vb::Error& error) {
    console.err << "orvel clear: " << file << ": error " << error.number() << ": "
                << error.description() << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

Command AddClearCommand(CLI::App& orvel, Console& /*console*/, const Machine& machine) {
  auto options = std::make_shared<ClearOptions>();
  options->machine = machine.objects;
  options->documents = machine.documents;
  CLI::App* clear = orvel.add_subcommand(
      "clear",
      "Removes every document variable of FILE (UNIT1, UNIT2, KCASE and any other), as the "
      "converter's test does, and saves it in place the safe way.");
  clear
      ->add_option("FILE", options->file,
                   "The document (.json or .docx; .odt, .fodt, .ott, .doc, .dot or .rtf through "
                   "LibreOffice)")
      ->required()
      ->type_name("");
  clear->add_flag("--office", options->office, "Open a .docx document in LibreOffice too");
  clear
      ->add_option("--office-pipe", options->office_pipe,
                   "Use the LibreOffice listening on the named pipe NAME and leave it running")
      ->type_name("NAME");
  return {clear, [options](Console& console) { return Clear(*options, console); }};
}

}  // namespace cli
