// SPLIT_PARAMS on parameter texts of any bytes, over a document that may already hold some
// of the settings variables: the variables it leaves are those of a plain model of the
// rule (the text trimmed, up to three comma-terminated parameters stored untrimmed as
// "UNIT1", "UNIT2", "KCASE", a blank parameter skipped, a fourth comma shown and the end),
// in the same order, with the same messages.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "automation/machine.h"
#include "converter/hosted_application.h"
#include "converter/messages.h"
#include "fuzz/document_fuzz.h"
#include "fuzz/fuzz_check.h"
#include "host/document_host.h"
#include "host/memory/code_points.h"
#include "host/memory/memory_document.h"
#include "platform/registry_store.h"
#include "vb/error.h"
#include "vb/msgbox.h"
#include "words_indian/cl_ind_words.h"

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

std::string TrimSpaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') + 1 - first));
}

struct Expected {
  std::vector<host::memory::VariableData> variables;
  std::vector<std::string> prompts;
  std::optional<std::int32_t> error;
};

// The rule, written plainly over the variables as data.
Expected Model(const std::string& INS, std::vector<host::memory::VariableData> variables) {
  static constexpr std::array<std::string_view, 3> kNames = {"UNIT1", "UNIT2", "KCASE"};
  Expected expected;
  std::string rest = TrimSpaces(INS);
  for (std::size_t k = 0;; ++k) {
    const std::size_t comma = rest.find(',');
    if (comma == std::string::npos) break;
    // The comma's position is a 16-bit count of characters.
    if (host::memory::DecodeUtf8(std::string_view(rest).substr(0, comma)).size() + 1 > 32767) {
      expected.error = 6;
      break;
    }
    if (k == 3) {
      expected.prompts.emplace_back(converter::kMoreThanThreeParametersMessage);
      break;
    }
    const std::string value = rest.substr(0, comma);
    if (!TrimSpaces(value).empty()) {
      const std::string name(kNames[k]);
      auto held = std::find_if(variables.begin(), variables.end(),
                               [&](const auto& variable) { return variable.name == name; });
      if (held == variables.end()) {
        variables.push_back({name, value});
      } else {
        held->value = value;
      }
    }
    rest.erase(0, comma + 1);
  }
  expected.variables = std::move(variables);
  return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  host::memory::DocumentData start;
  const std::size_t held = input.ConsumeIntegralInRange<std::size_t>(0, 4);
  for (std::size_t i = 0; i < held; ++i) {
    const std::string_view name = input.PickValueInArray(fuzz::kVariableNames);
    std::string value = input.ConsumeRandomLengthString(8);
    if (std::none_of(start.variables.begin(), start.variables.end(),
                     [&](const auto& variable) { return variable.name == name; })) {
      start.variables.push_back({std::string(name), std::move(value)});
    }
  }
  const std::string INS = input.ConsumeRemainingBytesAsString();

  auto box = std::make_shared<vb::ScriptedMessageBox>();
  vb::ScopedMessageBox installed(box);
  const auto document = host::memory::NewMemoryDocument(start);
  Application()->Open(document);
  const auto converter =
      words_indian::NewIndWords(*words_indian::NewIndWordsApplications(), FuzzMachine());
  converter->putref_this_wkbook(document);
  std::optional<std::int32_t> error;
  try {
    converter->SPLIT_PARAMS(INS);
  } catch (const vb::Error& raised) {
    fuzz::CheckAllowed(raised, {6}, "SPLIT_PARAMS");
    error = raised.number();
  }
  Application()->Close(*document);

  const Expected expected = Model(INS, start.variables);
  const host::memory::DocumentData after = document->Data();
  std::string story = "parameters " + fuzz::Delimited(INS) + "\nbefore: " + fuzz::Story(start) +
                      "\nafter: " + fuzz::Story(after);
  fuzz::Check(after.variables == expected.variables, "the variables the rule stores", story);
  fuzz::Check(box->prompts() == expected.prompts, "the messages the rule shows", story);
  fuzz::Check(error == expected.error, "the error the rule raises", story);
  return 0;
}
