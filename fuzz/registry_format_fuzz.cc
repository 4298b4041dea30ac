// The registry store's parser on texts of any bytes: it raises nothing but ERROR_BADDB, and
// a tree it reads writes as a text that reads back to the same tree, which writes as the
// same text again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/registry_error.h"
#include "platform/registry_format.h"
#include "platform/registry_types.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::RegistryTree tree;
  try {
    tree = platform::ParseRegistryText(text, "fuzz.reg");
  } catch (const platform::RegistryError& error) {
    fuzz::Check(error.code() == platform::ERROR_BADDB, "ParseRegistryText raises only ERROR_BADDB",
                std::to_string(error.code()) + ": " + error.description());
    fuzz::Check(error.description().find("fuzz.reg") != std::string::npos,
                "the parse error names the file", error.description());
    return 0;
  }
  const std::string written = platform::FormatRegistryText(tree);
  platform::RegistryTree again;
  try {
    again = platform::ParseRegistryText(written, "written.reg");
  } catch (const platform::RegistryError& error) {
    fuzz::Check(false, "a written tree reads back", error.description() + "\n" + written);
  }
  fuzz::Check(again == tree, "a written tree reads back to the same tree", written);
  fuzz::Check(platform::FormatRegistryText(again) == written, "writing again gives the same text",
              written);
  return 0;
}
