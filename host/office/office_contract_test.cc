// The host contract suite on live Writer documents in a headless office, each made through
// the office's own calls.
#include <gtest/gtest.h>

#include <memory>

#include "host/host_contract.h"
#include "host/office/office_fixture.h"

namespace host::contract {
namespace {

std::shared_ptr<host::Application> Open(const DocumentContent& content, bool header_table) {
  std::vector<office::testing::Mark> bookmarks;
  for (const auto& bookmark : content.bookmarks) {
    bookmarks.push_back({bookmark.name, bookmark.start, bookmark.end});
  }
  std::vector<office::testing::Setting> variables;
  for (const auto& variable : content.variables) {
    variables.push_back({variable.name, variable.value});
  }
  return office::testing::ApplicationOver(
      office::testing::NewDocument(content.text, content.selection_start, content.selection_end,
                                   bookmarks, variables, header_table));
}

// A main text of paragraphs only, which the host reads in one call.
std::shared_ptr<host::Application> OpenInOffice(const DocumentContent& content) {
  return Open(content, false);
}

// The same text with a table in the page header, which the host reads paragraph by
// paragraph.
std::shared_ptr<host::Application> OpenWithHeaderTable(const DocumentContent& content) {
  return Open(content, true);
}

INSTANTIATE_TEST_SUITE_P(Office, HostContractTest,
                         ::testing::Values(HostUnderTest{.name = "Office",
                                                         .open = &OpenInOffice,
                                                         .variable_names_ignore_case = true},
                                           HostUnderTest{.name = "OfficeReadByParagraph",
                                                         .open = &OpenWithHeaderTable,
                                                         .variable_names_ignore_case = true}),
                         HostContractName);

}  // namespace
}  // namespace host::contract
