// The host contract suite run against the in-memory document.
#include <memory>

#include "host/host_contract.h"
#include "host/memory/memory_document.h"

namespace host::contract {
namespace {

std::shared_ptr<host::Application> OpenInMemory(const DocumentContent& content) {
  memory::DocumentData data{.text = content.text,
                            .selection_start = content.selection_start,
                            .selection_end = content.selection_end};
  for (const BookmarkSpec& bookmark : content.bookmarks) {
    data.bookmarks.push_back({bookmark.name, bookmark.start, bookmark.end});
  }
  for (const VariableSpec& variable : content.variables) {
    data.variables.push_back({variable.name, variable.value});
  }
  auto app = memory::NewMemoryApplication();
  app->Open(memory::NewMemoryDocument(data));
  return app;
}

INSTANTIATE_TEST_SUITE_P(Memory, HostContractTest,
                         ::testing::Values(HostUnderTest{"Memory", &OpenInMemory}),
                         HostContractName);

}  // namespace
}  // namespace host::contract
