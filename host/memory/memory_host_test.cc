// The host contract suite run against the in-memory document.
#include <memory>

#include "host/host_contract.h"
#include "host/memory/memory_document.h"

namespace host::contract {
namespace {

std::shared_ptr<host::Application> OpenInMemory(const DocumentSpec& spec) {
  memory::DocumentData data{.text = spec.text,
                            .selection_start = spec.selection_start,
                            .selection_end = spec.selection_end};
  for (const BookmarkSpec& bookmark : spec.bookmarks) {
    data.bookmarks.push_back({bookmark.name, bookmark.start, bookmark.end});
  }
  for (const VariableSpec& variable : spec.variables) {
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
