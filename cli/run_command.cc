// `orvel run`: one converter run over a document file.
#include "cli/run_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "automation/object.h"
#include "cli/document_files.h"
#include "cli/office_session.h"
#include "cli/session.h"
#include "cli/terminal_message_box.h"
#include "converter/amount.h"
#include "converter/hosted_application.h"
#include "converter/messages.h"
#include "converter/run_report.h"
#include "files/save_file.h"
#include "host/office/office_file.h"
#include "host/office/uno_text.h"
#include "vb/error.h"
#include "vb/msgbox.h"
#include "vb/strings.h"
#include "words_indian/cl_ind_words.h"
#include "words_international/intl_words.h"

namespace cli {
namespace {

// Turns one command line into one converter run over a document and an exit status. AddRunCommand
// fills a shared RunOptions; Run checks the file, then either works on the document itself or
// hands it to RunInOffice. Both paths keep one order: check the target, open, select,
// ConvertAndTell, stop there under --strict if the words were not written as asked, save, Tell.
// Bad use is thrown as UsageError for the caller to report, while a failed run or save is told
// here and gives kExitFailed.
struct RunOptions {
  std::string file;
  bool international = false;
  // Optional, so that an option given with empty text differs from one not given. The parser
  // admits at most one of the bookmark, text and span selections.
  std::optional<std::string> bookmark;
  std::optional<std::string> text;
  std::optional<std::string> span;
  std::optional<std::string> out;
  bool in_place = false;
  std::string answer = "ok";
  bool verbose = false;
  bool strict = false;
  bool office = false;
  std::optional<std::string> office_pipe;
  bool update_links = false;
  automation::Machine machine;  // what the converter is made on, with the documents' application
  std::shared_ptr<host::memory::MemoryApplication> documents;  // where document files open
};

UsageError BadSpan(const std::string& span) {
  return UsageError("--select " + span + ": not START:END with two positions from 0");
}

// One position of --select START:END.
std::int32_t Position(std::string_view text, const std::string& span) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars reads a minus sign for a signed type, so negative values need their own check.
  // "3x", " 3" and an empty half are refused as well, and the message quotes the whole START:END.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0) {
    throw BadSpan(span);
  }
  return value;
}

// Sets the selection of the document as the options ask; without one it stays as saved.
void Select(const RunOptions& options, host::Document& document) {
  try {
    if (options.bookmark) {
      document.Bookmarks()->Item(*options.bookmark)->Select();
    } else if (options.text) {
      // The range starts as the whole main text; a successful search moves it onto the match, so
      // Select takes the match alone.
      const auto found = document.Content();
      if (!found->FindExecute(*options.text)) {
        throw UsageError("--select-text " + *options.text + ": not in the document");
      }
      found->Select();
    } else if (options.span) {
      // Splits at the first colon: "3:8" gives 3 and 8, while "3:8:9" leaves "8:9" for the end,
      // which Position refuses.
      const auto colon = options.span->find(':');
      if (colon == std::string::npos) throw BadSpan(*options.span);
      const std::string_view span(*options.span);
      document
          .Range(Position(span.substr(0, colon), *options.span),
                 Position(span.substr(colon + 1), *options.span))
          ->Select();
    }
  } catch (const vb::Error& error) {
    // An error from the document here, such as a bookmark it does not have, comes from what the
    // options asked, so it is turned into a usage error rather than a failed run.
    throw UsageError("cannot select as asked: " + error.description());
  }
}

// Creates the converter by its class on `machine`, sets this_wkbook and runs it; how the run
// ended.
converter::RunOutcome Convert(const RunOptions& options, const automation::Machine& machine,
                              const std::shared_ptr<host::Document>& document) {
  // Held outside the branches because the outcome is asked of the same object after either kind of
  // run.
  std::shared_ptr<automation::Object> object;
  if (options.international) {
    object = automation::CreateObject(machine, words_international::kIntlWordsProgId);
    auto converter = automation::QueryInterface<words_international::_INTL_WORDS>(object);
    // An object without the expected interface is reported as a type mismatch, the error Visual
    // Basic gives for such an assignment.
    if (!converter) throw vb::type_mismatch();
    // The document must be set before the run starts, since it is what the converter works on.
    converter->putref_this_wkbook(document);
    converter->veki();
  } else {
    object = automation::CreateObject(machine, words_indian::kIndWordsProgId);
    auto converter = automation::QueryInterface<words_indian::_CL_IND_WORDS>(object);
    if (!converter) throw vb::type_mismatch();
    converter->putref_this_wkbook(document);
    converter->vek();
  }
  const auto report = automation::QueryInterface<converter::RunReport>(object);
  // The report is an optional interface: a converter without it yields a default outcome instead
  // of an error.
  return report ? report->LastRunOutcome() : converter::RunOutcome{};
}

// The line that says why a run did not write the words as asked, or empty when it did. The
// first that applies of: the gate's refusal, the error report, the note that no place is
// marked, a partner bookmark left alone, a query answered Cancel, an amount in digits of
// another script, an amount with no figures.
std::string NotAsAsked(const converter::RunOutcome& outcome, bool cancelled) {
  using Ending = converter::RunOutcome::Ending;
  // The ending is looked at first because three of the four endings already explain why no words
  // were written. Only kWords goes on to the lesser reasons below.
  switch (outcome.ending) {
    case Ending::kGateRefused:
      return "the OS gate refused this system (orvel profile shows the profile it read), so "
             "nothing was written into the document";
    case Ending::kErrorReport:
      return "the run failed and wrote its error report into the document: " + outcome.error;
    case Ending::kNoPlace:
      return "the document has no marker \"!@#\" and the selection no bookmark with partners, "
             "so the run wrote \"" +
             std::string(vb::Trim(converter::kNoPlaceNote)) + "\" after the selection";
    case Ending::kWords:
      break;
  }
  if (outcome.partner_left) {
    return "a partner bookmark was left as it was (the message above says which)";
  }
  if (cancelled) {
    return "the decimals query was answered Cancel, so the words of the amount were left out";
  }
  if (outcome.other_digits) {
    return "«" + outcome.selected + "» holds digits that are not 0–9 and reads as " +
           converter::AmountText(outcome.selected);
  }
  if (outcome.no_figures) {
    return "the selected text «" + outcome.selected + "» has no figures in front and reads as 0";
  }
  // ConvertAndTell takes the empty line as success and maps it to kExitOk.
  return "";
}

// The one line of a run whose office went away while it was `doing` something.
int TellLost(Console& console, const std::string& doing) {
  // The error is built for its wording alone and is not thrown, so every step that loses the
  // office reports it in the same form.
  console.err << "orvel run: " << host::office::office_lost(doing).description() << "\n";
  return kExitFailed;
}

// What a run said about the document: kExitOk, or kExitNotAsAsked with its line.
struct Told {
  // The line is empty exactly when the status is kExitOk.
  int status = kExitOk;
  std::string line;
};

// Runs the converter, made on `machine`, over the document as the options ask and tells how
// it went; the document is left as the run made it. Raises vb::Error when the run could not
// be made.
Told ConvertAndTell(const RunOptions& options, const automation::Machine& machine, Console& console,
                    const std::shared_ptr<host::Document>& document,
                    const std::shared_ptr<TerminalMessageBox>& box) {
  // Must come before Convert, which creates the converter by its registered class name. The log is
  // null unless --verbose is given.
  RegisterComponents(machine, options.verbose ? &console.err : nullptr);
  converter::RunOutcome outcome;
  {
    // The box answers the converter's message boxes for this block alone; the former arrangement
    // is back before anything else happens.
    vb::ScopedMessageBox scoped(box);
    outcome = Convert(options, machine, document);
  }
  if (options.verbose) {
    std::string text = document->Content()->Text();
    // Paragraphs end in a carriage return, which a terminal would show by overwriting the line.
    // The change is made in a local string, so the document keeps its own marks.
    std::replace(text.begin(), text.end(), '\r', '\n');
    console.err << "orvel run: the text after the run:\n" << text << "\n";
  }
  // The box remembers a Cancel given during the run, which the outcome alone does not tell.
  std::string line = NotAsAsked(outcome, box->Cancelled());
  return {line.empty() ? kExitOk : kExitNotAsAsked, std::move(line)};
}

// The end of a run that was made: the line for a run that did not write the words as
// asked, naming the file, and whether the document was saved.
int Tell(const Told& told, const std::string& file, bool saved, Console& console) {
  if (told.status == kExitOk) return kExitOk;
  // Both callers that pass false for saved do so under --strict, so the suffix can name that
  // option. Printing on standard output counts as saved.
  console.err << "orvel run: " << file << ": " << told.line
              << (saved ? "" : " (--strict: nothing was saved)") << "\n";
  return told.status;
}

// Refuses a target that exists and is read-only, before anything is run or written.
void RefuseReadOnly(const std::filesystem::path& target) {
  if (files::IsReadOnly(target.string())) {
    throw FileFailure(target.string() + ": the file is read-only; nothing was written");
  }
}

// Refuses a document file that is not there, before anything is started.
void RefuseMissing(const std::string& file) {
  // With an error code, status does not throw; a path that may not be looked at has another type
  // than not_found and passes.
  std::error_code ec;
  // Only a file that is not there: one that cannot be looked at says why when it is read.
  if (std::filesystem::status(file, ec).type() == std::filesystem::file_type::not_found) {
    throw UsageError(file + ": no such file");
  }
}

// A run over a document opened in LibreOffice, saved in the format that --out names.
int RunInOffice(const RunOptions& options, Console& console) {
  const std::filesystem::path source(options.file);
  // This path has no form for standard output, so a target is required. The check also makes the
  // dereference of options.out below valid.
  if (!options.in_place && !options.out) {
    throw UsageError(options.file + ": a document opened in the office needs --out or --in-place");
  }
  const std::filesystem::path target =
      options.in_place ? source : std::filesystem::path(*options.out);
  // The extension alone chooses the saved format, so an unsupported one is refused before an
  // office is started.
  if (!host::office::SavesExtension(LowerExtension(target))) {
    throw UsageError(target.string() +
                     ": the office saves .odt, .fodt, .ott, .doc, .dot, .rtf, .docx or .pdf files");
  }
  RefuseReadOnly(target);
  // Empty until the office has opened the document, which lets the outer handler tell a failed
  // start from an office lost later.
  std::optional<OfficeSession> session;
  // What the run is doing, for the line that tells of an office gone away under it.
  std::string doing = "open " + options.file;
  try {
    // From here on, doing must be updated before each new step, or the line about a lost office
    // would name the wrong one.
    session.emplace(
        OfficePipe(options.office_pipe), source,
        options.update_links ? host::office::Links::kUpdated : host::office::Links::kKept);
    doing = "read " + options.file;
    try {
      Select(options, *session->document());
    } catch (const UsageError&) {
      // Select turns document errors into UsageError, so an office that went away would look like
      // a bad option. The session is asked first, and the error passes on if the office is still
      // there.
      if (session->lost()) return TellLost(console, doing);
      throw;
    }
    if (options.verbose) {
      console.err << "orvel run: " << options.file << ": selected «"
                  << session->application()->Selection()->Text() << "»\n";
    }
    auto box = std::make_shared<TerminalMessageBox>(console, AnswerNamed(options.answer));
    doing = "run the converter over " + options.file;
    // Declared outside the try because --strict and the final message need it after the run.
    Told told;
    try {
      // The converter gets a machine whose application is the office holding this document, in
      // place of the one for document files.
      told = ConvertAndTell(options,
                            converter::WithApplication(options.machine, session->application()),
                            console, session->document(), box);
    } catch (const vb::Error& error) {
      // A lost office also surfaces as an ordinary error of the run, so that cause is ruled out
      // before the error number is reported.
      if (session->lost()) return TellLost(console, doing);
      console.err << "orvel run: " << options.file << ": the run failed: error " << error.number()
                  << ": " << error.description() << "\n";
      return kExitFailed;
    }
    // Returns before Save, so the target stays as it was, and with --in-place the source does too.
    if (options.strict && told.status != kExitOk) {
      return Tell(told, options.file, false, console);
    }
    const std::string extension = LowerExtension(target);
    // Warns when there are variables to lose and the format drops them. A .pdf gets no warning: it
    // is not a kind this command opens, so no later run could look for them there. The save goes
    // ahead either way.
    if (!host::office::KeepsVariables(extension) && extension != ".pdf" &&
        session->document()->Variables()->Count() > 0) {
      console.err << "orvel run: " << target.string() << ": a " << extension
                  << " file keeps no document variables; a later run will not find them "
                     "(.odt and .docx keep them)\n";
    }
    doing = "save " + target.string();
    try {
      session->Save(target);
    } catch (const vb::Error& error) {
      if (session->lost()) return TellLost(console, doing);
      console.err << "orvel run: cannot save: " << error.description() << "\n";
      return kExitFailed;
    }
    if (options.verbose) console.err << "orvel run: wrote " << target.string() << "\n";
    return Tell(told, target.string(), true, console);
  } catch (const vb::Error& error) {
    // Catches what the inner handlers do not: failures to open the document or to read its
    // selection. If emplace itself threw, session is empty and must not be asked, so the plain
    // description is printed.
    if (session && session->lost()) return TellLost(console, doing);
    console.err << "orvel run: " << error.description() << "\n";
    return kExitFailed;
  }
}

int Run(const RunOptions& options, Console& console) {
  // Comes before the choice of path, so a mistyped name does not start an office.
  RefuseMissing(options.file);
  if (OpensInOffice(options.file, options.office)) return RunInOffice(options, console);
  const std::filesystem::path source(options.file);
  // An empty target means the document goes to standard output.
  const std::optional<std::filesystem::path> target =
      options.in_place ? std::optional(source)
      : options.out    ? std::optional(std::filesystem::path(*options.out))
                       : std::nullopt;
  const DocumentFormat& source_format = FormatOf(source);
  // This path saves in the source's own format alone. From a .docx, a target of .odt gets the hint
  // to add --office, while .json gets the general message because the office does not save it. The
  // target's extension is lowered first, so .DOCX matches .docx.
  if (target && LowerExtension(*target) != source_format.extension) {
    if (std::string_view(source_format.extension) == ".docx" &&
        host::office::SavesExtension(LowerExtension(*target))) {
      throw UsageError(target->string() + ": a " + source_format.extension +
                       " is saved in another format through the office: add --office");
    }
    throw UsageError(target->string() + ": must be a " + source_format.extension + " file like " +
                     options.file);
  }
  // A format without a function that renders it as text cannot be printed, so it needs a file.
  if (!target && source_format.format == nullptr) {
    throw UsageError(options.file + ": a binary document needs --out or --in-place");
  }
  if (target) RefuseReadOnly(*target);
  // Opened only after the target checks, so a refused target leaves the document unopened.
  OpenDocument open(source, options.documents);
  Select(options, *open.document());
  if (options.verbose) {
    console.err << "orvel run: " << options.file << ": selected «"
                << open.document()->Selection()->Text() << "»\n";
  }

  // Shared because the box has two uses: it answers during the run, and its records of the message
  // boxes are saved with the document afterwards.
  auto box = std::make_shared<TerminalMessageBox>(console, AnswerNamed(options.answer));
  Told told;
  try {
    // The machine is used as it is, since the document was opened in the application the options
    // already hold.
    told = ConvertAndTell(options, options.machine, console, open.document(), box);
  } catch (const vb::Error& error) {
    console.err << "orvel run: " << options.file << ": the run failed: error " << error.number()
                << ": " << error.description() << "\n";
    return kExitFailed;
  }
  // The document has changed in memory alone at this point, so returning here leaves the files as
  // they were and prints nothing on standard output.
  if (options.strict && told.status != kExitOk) return Tell(told, options.file, false, console);
  try {
    if (target) {
      open.format().save(*target, *open.document(), box->records());
      if (options.verbose) console.err << "orvel run: wrote " << target->string() << "\n";
    } else {
      console.out << open.format().format(*open.document(), box->records());
      // Without this check, output cut short by a full device would still end as a success.
      CheckWritten(console.out, "standard output");
    }
  } catch (const vb::Error& error) {
    console.err << "orvel run: cannot save: " << error.description() << "\n";
    return kExitFailed;
  }
  // Reached after a successful save or print, yet the status may still be kExitNotAsAsked: the
  // document is kept and the reason told. Without a target the line names the input file.
  return Tell(told, target ? target->string() : options.file, true, console);
}

}  // namespace

Command AddRunCommand(CLI::App& orvel, Console& /*console*/, const Machine& machine) {
  // The parser fills these fields after this function returns, so the handler shares ownership to
  // keep them alive.
  auto options = std::make_shared<RunOptions>();
  options->machine = machine.objects;
  options->documents = machine.documents;
  CLI::App* run = orvel.add_subcommand(
      "run",
      "Runs a converter over the document FILE as the template's macro does: sets the "
      "selection, creates the converter by its class, sets this_wkbook to the document and "
      "runs vek (or veki), then saves the document with every message box of the run in "
      "\"messages\". Without --out or --in-place a .json document is printed on standard "
      "output. Without a --select option the selection saved in the document is used. The input is "
      "never damaged: a new file is written beside the target and moved "
      "into place once complete. A run that does not write the words as asked (its error "
      "report, the note that no place is marked, the gate's refusal, a partner bookmark left "
      "alone, Cancel, an amount with no figures or in digits other than 0-9) saves the "
      "document as the run wrote it, says why on standard error and exits with status 3. "
      "A document that LibreOffice opens (.odt, .fodt, .ott, .doc, "
      ".dot, .rtf, or .docx with --office) is run on in the office and saved in the format "
      "that the extension of --out names (.odt, .fodt, .ott, .doc, .dot, .rtf, .docx, .pdf).");
  run->add_option("FILE", options->file,
                  "The document (.json or .docx; .odt, .fodt, .ott, .doc, .dot or .rtf through "
                  "LibreOffice)")
      ->required()
      ->type_name("");
  run->add_flag("--international", options->international,
                "Run INTL_WORDS (veki, international numbering) instead of CL_IND_WORDS (vek)");
  auto* bookmark = run->add_option("--select-bookmark", options->bookmark,
                                   "Select the text of the bookmark NAME")
                       ->type_name("NAME");
  auto* text = run->add_option("--select-text", options->text,
                               "Select the first occurrence of TEXT in the main text")
                   ->type_name("TEXT");
  auto* span = run->add_option("--select", options->span,
                               "Select from START to END, positions from 0, END exclusive")
                   ->type_name("START:END");
  // An exclusion works in both directions, so these two calls cover all three pairs of selection
  // options.
  bookmark->excludes(text, span);
  text->excludes(span);
  auto* out =
      run->add_option("--out", options->out, "Save the document as this file")->type_name("FILE");
  // Excluding --out means the choice of target does not have to rank the two options.
  run->add_flag("--in-place", options->in_place, "Save the document over FILE")->excludes(out);
  // The check limits the value to these two words in lower case, so AnswerNamed receives no other.
  run->add_option("--answer", options->answer,
                  "The answer to a query (more than two decimals) when there is no terminal")
      ->check(CLI::IsMember({"ok", "cancel"}))
      ->capture_default_str();
  run->add_flag("--office", options->office,
                "Open a .docx document in LibreOffice too (the office's own kinds always are)");
  run->add_option("--office-pipe", options->office_pipe,
                  "Use the LibreOffice listening on the named pipe NAME and leave it running "
                  "(default: ORVEL_OFFICE_PIPE, else a headless office started for the run)")
      ->type_name("NAME");
  run->add_flag("--update-links", options->update_links,
                "Let LibreOffice fetch and update what the document links to (images, sections, "
                "objects, data outside it) while it is open; without it nothing outside the "
                "document is fetched or read, whatever the output format");
  run->add_flag("--strict", options->strict,
                "Save nothing when the run does not write the words as asked (exit status 3)");
  run->add_flag(
      "--verbose", options->verbose,
      "Tell on standard error what was selected, the text after the run (one line for each "
      "paragraph) and where the document was saved");
  // Parsing runs nothing by itself: the caller gets the subcommand with its handler and supplies
  // the console when it calls it.
  return {run, [options](Console& console) { return Run(*options, console); }};
}

}  // namespace cli
