// The one contract test suite of the document host interfaces (host/document_host.h). Every
// host runs it by instantiating HostContractTest with a factory that opens a document
// holding the given plain data and returns the application whose active document it is:
//
//   INSTANTIATE_TEST_SUITE_P(Memory, HostContractTest,
//                            ::testing::Values(HostUnderTest{"Memory", &OpenInMemory}),
//                            HostContractName);
//
// All knowledge of a particular host belongs in its factory; the tests know only the
// interfaces. Positions in the data count characters as the host does.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/document_host.h"

namespace host::contract {

struct BookmarkSpec {
  std::string name;
  std::int32_t start = 0;
  std::int32_t end = 0;
};

struct VariableSpec {
  std::string name;
  std::string value;
};

// What the opened document holds: its main text ("\r" ends a paragraph), the selection,
// bookmarks (in any order) and variables (in collection order).
struct DocumentContent {
  std::string text = {};
  std::int32_t selection_start = 0;
  std::int32_t selection_end = 0;
  std::vector<BookmarkSpec> bookmarks = {};
  std::vector<VariableSpec> variables = {};
};

using HostFactory = std::function<std::shared_ptr<host::Application>(const DocumentContent&)>;

struct HostUnderTest {
  std::string name;  // the instantiation's name in test names
  HostFactory open;
  // The host keeps variable names unique regardless of letter case (the office does), so
  // Variables.Add refuses a name that is taken in another case, as it refuses a taken one.
  bool variable_names_ignore_case = false;
};

class HostContractTest : public ::testing::TestWithParam<HostUnderTest> {
 protected:
  // The application over a document holding `content`.
  std::shared_ptr<host::Application> Open(const DocumentContent& content) const;
};

// The name of the host under test, for INSTANTIATE_TEST_SUITE_P and in test output.
std::string HostContractName(const ::testing::TestParamInfo<HostUnderTest>& info);
void PrintTo(const HostUnderTest& host, std::ostream* out);

}  // namespace host::contract
