// `orvel clear`: test() of a converter over a document file, saved in place.
#include "cli/clear_command.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "automation/object.h"
#include "cli/session.h"
#include "vb/error.h"
#include "words_indian/cl_ind_words.h"

namespace cli {
namespace {

int Clear(const std::string& file, Console& console) {
  OpenDocument open{std::filesystem::path(file)};
  try {
    RegisterComponents();
    auto converter = automation::QueryInterface<words_indian::_CL_IND_WORDS>(
        automation::CreateObject(words_indian::kIndWordsProgId));
    if (!converter) throw vb::type_mismatch();
    converter->putref_this_wkbook(open.document());
    converter->test();
    open.format().save(file, *open.document(), {});
  } catch (const vb::Error& error) {
    console.err << "orvel clear: " << file << ": error " << error.number() << ": "
                << error.description() << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

Command AddClearCommand(CLI::App& orvel, Console& /*console*/) {
  auto file = std::make_shared<std::string>();
  CLI::App* clear = orvel.add_subcommand(
      "clear",
      "Removes every document variable of FILE (UNIT1, UNIT2, KCASE and any other), as the "
      "converter's test does, and saves it in place the safe way.");
  clear->add_option("FILE", *file, "The document (.json or .docx)")->required()->type_name("");
  return {clear, [file](Console& console) { return Clear(*file, console); }};
}

}  // namespace cli
