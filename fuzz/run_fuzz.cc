// A whole run of either converter class over random in-memory documents, every query
// answered at random: the run reports every failure inside the document and returns
// normally, and afterwards the document's selection, bookmarks and variables are
// consistent, and a second run on the same document and object is as sound.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "automation/machine.h"
#include "converter/gate.h"
#include "converter/hosted_application.h"
#include "fuzz/document_fuzz.h"
#include "fuzz/fuzz_check.h"
#include "host/document_host.h"
#include "host/memory/memory_document.h"
#include "platform/registry_store.h"
#include "vb/error.h"
#include "vb/msgbox.h"
#include "words_indian/cl_ind_words.h"
#include "words_international/intl_words.h"

namespace {

// The application the documents are opened in, which the machine hands to the converters.
const std::shared_ptr<host::memory::MemoryApplication>& Application() {
  static const auto application = host::memory::NewMemoryApplication();
  return application;
}

// The machine the converters are made on: a registry store in memory, never asked, as the
// gate is fixed, handing the application of the documents.
const automation::Machine& FuzzMachine() {
  static const automation::Machine machine = converter::WithApplication(
      automation::NewMachine(platform::NewMemoryRegistryStore()), Application());
  return machine;
}

template <class Converter>
void RunTwice(Converter& converter, void (Converter::*run)(),
              const std::shared_ptr<host::memory::MemoryDocument>& document,
              const std::string& before) {
  for (int round = 1; round <= 2; ++round) {
    try {
      (converter.*run)();
    } catch (const vb::Error& error) {
      fuzz::Check(false, "the run reports its failures in the document",
                  before + "\nround " + std::to_string(round) + " raised " +
                      std::to_string(error.number()) + ": " + error.description());
    }
    const host::memory::DocumentData after = document->Data();
    fuzz::CheckConsistent(
        after, before + "\nafter round " + std::to_string(round) + ": " + fuzz::Story(after));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const bool international = input.ConsumeBool();
  auto box = std::make_shared<vb::ScriptedMessageBox>(
      input.ConsumeBool() ? vb::MsgBoxResult::kOk : vb::MsgBoxResult::kCancel);
  vb::ScopedMessageBox installed(box);
  const host::memory::DocumentData start = fuzz::FuzzedDocument(input);
  const std::string before = "before: " + fuzz::Story(start);

  const auto document = host::memory::NewMemoryDocument(start);
  Application()->Open(document);
  if (international) {
    const auto converter = words_international::NewIntlWords(
        *words_international::NewIntlWordsApplications(), FuzzMachine());
    converter->putref_REGFUNS(converter::NewFixedGate(0));
    converter->putref_this_wkbook(document);
    RunTwice(*converter, &words_international::_INTL_WORDS::veki, document, before);
  } else {
    const auto converter =
        words_indian::NewIndWords(*words_indian::NewIndWordsApplications(), FuzzMachine());
    converter->putref_REGFUNS(converter::NewFixedGate(0));
    converter->putref_this_wkbook(document);
    RunTwice(*converter, &words_indian::_CL_IND_WORDS::vek, document, before);
  }
  Application()->Close(*document);
  return 0;
}
