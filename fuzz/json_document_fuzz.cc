// The .json document loader on texts of any bytes: it raises only 5 "Invalid document: ..."
// (nothing else escapes, nothing aborts: not a number beyond a double, not a key given
// twice), and a document it takes is written by FormatJsonDocument and read back as the
// same document, also by the reader that the library gives without our checks.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "host/memory/json_document.h"
#include "vb/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::shared_ptr<host::memory::MemoryDocument> document;
  try {
    document = host::memory::ParseJsonDocument(text);
  } catch (const vb::Error& error) {
    fuzz::CheckAllowed(error, {5}, "ParseJsonDocument");
    fuzz::Check(error.description().starts_with("Invalid document: "),
                "a refusal says the document is invalid", error.description());
    return 0;
  }
  const host::memory::DocumentData loaded = document->Data();
  std::string written;
  try {
    written = host::memory::FormatJsonDocument(loaded);
  } catch (const vb::Error& error) {
    fuzz::Check(false, "a document that was read can be written", error.description());
  }
  const host::memory::DocumentData again = host::memory::ParseJsonDocument(written)->Data();
  fuzz::Check(again == loaded, "the written document reads back as the one read",
              fuzz::Delimited(text) + "\nwritten " + fuzz::Delimited(written));
  // What we write is plain JSON: the library's own reader takes it and finds our text.
  const auto plain = nlohmann::json::parse(written);
  fuzz::Check(plain.at("text").get<std::string>() == loaded.text, "the text is written as is",
              fuzz::Delimited(written));
  return 0;
}
