// The in-memory document as a test's failed comparison shows it, for example
// {text «Pay !@# only.\r», selection 4..7, bookmarks [AMT 4..7], variables [UNIT1 = «Rs»]}.

#include <ostream>
#include <vector>

#include "host/memory/memory_document.h"
#include "vb/text_testing.h"

namespace host::memory {

void PrintTo(const BookmarkData& bookmark, std::ostream* out) {
  *out << bookmark.name << " " << bookmark.start << ".." << bookmark.end;
}

void PrintTo(const VariableData& variable, std::ostream* out) {
  *out << variable.name << " = " << vb::testing::Escaped(variable.value);
}

namespace {

template <typename Item>
void PrintList(const std::vector<Item>& items, std::ostream* out) {
  *out << "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) *out << ", ";
    PrintTo(items[i], out);
  }
  *out << "]";
}

}  // namespace

void PrintTo(const DocumentData& data, std::ostream* out) {
  *out << "{text " << vb::testing::Escaped(data.text) << ", selection " << data.selection_start
       << ".." << data.selection_end << ", bookmarks ";
  PrintList(data.bookmarks, out);
  *out << ", variables ";
  PrintList(data.variables, out);
  *out << "}";
}

}  // namespace host::memory
