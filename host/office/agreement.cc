// The office's reading of a .docx against the file host's reading of the same package.
#include "host/office/agreement.h"

#include <map>
#include <string>
#include <utility>

#include "host/docx/docx_document.h"
#include "host/memory/memory_errors.h"
#include "vb/error.h"

namespace host::office {
namespace {

using Places = std::map<std::string, std::pair<std::int32_t, std::int32_t>>;

Places BookmarksOf(host::Document& document) {
  Places places;
  for (const auto& bookmark : document.Bookmarks()->Enumerate()) {
    const auto range = bookmark->Range();
    places.emplace(bookmark->Name(), std::pair{range->Start(), range->End()});
  }
  return places;
}

std::string Place(const std::pair<std::int32_t, std::int32_t>& place) {
  return std::to_string(place.first) + ".." + std::to_string(place.second);
}

}  // namespace

void CheckReadsAsPackage(host::Document& document, const std::filesystem::path& path) {
  std::shared_ptr<host::memory::MemoryDocument> package;
  try {
    package = docx::LoadDocx(path);
  } catch (const vb::Error&) {
    return;
  }
  const auto refuse = [&](const std::string& difference) {
    throw host::memory::invalid_document("the office reads " + path.string() +
                                         " otherwise than the .docx file holds it: " + difference);
  };
  if (document.Content()->Text() != package->Content()->Text()) refuse("its text");
  Places office;
  try {
    office = BookmarksOf(document);
  } catch (const vb::Error& error) {
    // A bookmark of a header, a note or a text box: the office host reads the main text only.
    refuse("a bookmark lies outside the main text (" + error.description() + ")");
  }
  for (const auto& [name, place] : BookmarksOf(*package)) {
    const auto found = office.find(name);
    if (found == office.end()) refuse("the bookmark " + name + " is missing");
    if (found->second != place) {
      refuse("the bookmark " + name + " lies at " + Place(found->second) + ", not at " +
             Place(place));
    }
  }
}

}  // namespace host::office
