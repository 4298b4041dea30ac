// The .docx loader on files of any bytes and on sound packages whose main document and
// settings parts are of any bytes: it raises nothing but the errors of a file that is no
// sound .docx, a document it loads is consistent, and a document saved unchanged loads
// back with the same text, bookmarks and variables.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz/document_fuzz.h"
#include "fuzz/fuzz_check.h"
#include "host/docx/docx_document.h"
#include "host/docx/docx_fixture.h"
#include "vb/error.h"

namespace {

// A folder of this process's own for the files of one input.
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    auto path =
        std::filesystem::temp_directory_path() / ("orvel-docx-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

// The loaded document, or nothing when LoadDocx refuses the file as it may.
std::shared_ptr<host::memory::MemoryDocument> Load(const std::filesystem::path& path) {
  try {
    return docx::LoadDocx(path);
  } catch (const vb::Error& error) {
    // 5: no sound .docx; 53 and 75 cannot come from a file this target wrote.
    fuzz::CheckAllowed(error, {5}, "LoadDocx");
    return nullptr;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::filesystem::path path = Folder() / "in.docx";
  if (input.ConsumeBool()) {
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  } else {
    const std::string settings = input.ConsumeRandomLengthString(512);
    const std::string body = input.ConsumeRemainingBytesAsString();
    docx::testing::Entries entries = docx::testing::MinimalDocx(body, &settings);
    docx::testing::WriteZip(path, entries);
  }

  const auto document = Load(path);
  if (!document) return 0;
  const host::memory::DocumentData loaded = document->Data();
  fuzz::CheckConsistent(loaded, fuzz::Story(loaded));

  const std::filesystem::path saved = Folder() / "out.docx";
  try {
    docx::SaveDocx(saved, *document);
  } catch (const vb::Error& error) {
    fuzz::Check(false, "an unchanged document saves", error.description());
  }
  const auto again = Load(saved);
  fuzz::Check(again != nullptr, "a saved document loads again", fuzz::Story(loaded));
  host::memory::DocumentData reloaded = again->Data();
  fuzz::Check(reloaded.text == loaded.text && reloaded.bookmarks == loaded.bookmarks &&
                  reloaded.variables == loaded.variables,
              "a saved document loads back the same",
              "loaded: " + fuzz::Story(loaded) + "\nreloaded: " + fuzz::Story(reloaded));
  return 0;
}
