// The in-memory document as a .json file: reading the format, refusing malformed files
// with a description that names the problem, writing it with the run's messages, and the
// round trip through a file.
#include "host/memory/json_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vb/error_testing.h"
#include "vb/text_testing.h"

namespace host::memory {
namespace {

using vb::testing::RaisesError;

using vb::testing::Delimited;

TEST(JsonDocument, ReadsTheFormat) {
  auto document = ParseJsonDocument(R"({
    "text": "Pay !@# only. Amount: 1234.50",
    "selection": {"start": 22, "end": 29},
    "bookmarks": [{"name": "AMT_1", "start": 4, "end": 7}, {"name": "AMT", "start": 22, "end": 29}],
    "variables": [{"name": "UNIT1", "value": "Rs"}, {"name": "KCASE", "value": " lower "}],
    "messages": [{"prompt": "old", "caption": null, "buttons": "OK", "answer": "OK"}]
  })");
  const DocumentData expected{.text = "Pay !@# only. Amount: 1234.50",
                              .selection_start = 22,
                              .selection_end = 29,
                              .bookmarks = {{"AMT", 22, 29}, {"AMT_1", 4, 7}},
                              .variables = {{"UNIT1", "Rs"}, {"KCASE", " lower "}}};
  EXPECT_EQ(document->Data(), expected);
  EXPECT_EQ(Delimited(document->Selection()->Text()), Delimited("1234.50"));
}

TEST(JsonDocument, CountsPositionsInCharactersAndDefaultsTheRest) {
  auto document =
      ParseJsonDocument(R"({"text": "₹ 500\rरुपये", "selection": {"start": 2, "end": 5}})");
  EXPECT_EQ(Delimited(document->Selection()->Text()), Delimited("500"));
  auto bare = ParseJsonDocument(R"({"text": "x"})");
  EXPECT_EQ(bare->Data(), (DocumentData{.text = "x"}));
}

TEST(JsonDocument, RefusesMalformedFilesNamingTheProblem) {
  struct Case {
    const char* json;
    const char* description;
  };
  const Case cases[] = {
      {"{\"text\": ",
       "Invalid document: not JSON: parse error at line 1, column 10: syntax "
       "error while parsing value - unexpected end of input; expected '[', '{', "
       "or a literal"},
      {"[1]", "Invalid document: the document is not an object"},
      {R"({})", "Invalid document: text is missing"},
      {R"({"text": 5})", "Invalid document: text is not a text"},
      {R"({"text": "", "bookmark": []})", "Invalid document: unknown field \"bookmark\""},
      {R"({"text": "", "selection": [0, 0]})", "Invalid document: selection is not an object"},
      {R"({"text": "", "selection": {"start": 0}})", "Invalid document: selection.end is missing"},
      {R"({"text": "abc", "selection": {"start": 1.5, "end": 2}})",
       "Invalid document: selection.start is not a whole number"},
      {R"({"text": "abc", "selection": {"start": 0, "end": 4294967296}})",
       "Invalid document: selection.end 4294967296 is out of range"},
      {R"({"text": "abc", "selection": {"start": 0, "end": 0, "length": 0}})",
       "Invalid document: selection has an unknown field \"length\""},
      {R"({"text": "abc", "bookmarks": {}})", "Invalid document: bookmarks is not an array"},
      {R"({"text": "abc", "bookmarks": ["AMT"]})",
       "Invalid document: bookmarks[0] is not an object"},
      {R"({"text": "abc", "bookmarks": [{"name": 1, "start": 0, "end": 1}]})",
       "Invalid document: bookmarks[0].name is not a text"},
      {R"({"text": "abc", "bookmarks": [{"name": "A", "start": 0, "end": 4}]})",
       "Invalid document: bookmarks[0].end 4 lies outside the text of length 3"},
      {R"({"text": "abc", "bookmarks": [{"name": "A", "start": 2, "end": 1}]})",
       "Invalid document: bookmarks[0].start 2 lies behind bookmarks[0].end 1"},
      {R"({"text": "abc", "bookmarks": [{"name": "A", "start": 0, "end": 1},
                                        {"name": "A", "start": 1, "end": 2}]})",
       "Invalid document: bookmarks[1].name \"A\" is repeated"},
      {R"({"text": "abc", "variables": [{"name": "UNIT1"}]})",
       "Invalid document: variables[0].value is missing"},
      {R"({"text": "abc", "variables": [{"name": "UNIT1", "value": 1}]})",
       "Invalid document: variables[0].value is not a text"},
      {R"({"text": "abc", "variables": [{"name": "K", "value": ""}, {"name": "K", "value": ""}]})",
       "Invalid document: variables[1].name \"K\" is repeated"},
      // A key given twice, at any depth, and numbers that no double holds.
      {R"({"text": "abc", "selection": {"start": 0, "end": 1}, "selection": {"start": 1, "end": 2}})",
       "Invalid document: the document has the field \"selection\" twice"},
      {R"({"text": "a", "text": "b"})",
       "Invalid document: the document has the field \"text\" twice"},
      {R"({"text": "abc", "selection": {"start": 0, "start": 1, "end": 1}})",
       "Invalid document: selection has the field \"start\" twice"},
      {R"({"text": "abc", "bookmarks": [{"name": "A", "start": 0, "end": 1},
                                        {"name": "B", "name": "C", "start": 0, "end": 1}]})",
       "Invalid document: bookmarks[1] has the field \"name\" twice"},
      {R"({"text": "abc", "messages": [[], {"prompt": "a", "prompt": "b"}]})",
       "Invalid document: messages[1] has the field \"prompt\" twice"},
      {R"({"text": "abc", "selection": {"start": 1e400, "end": 1}})",
       "Invalid document: not JSON: number overflow parsing '1e400'"},
      {R"({"text": "abc", "messages": [-1e999]})",
       "Invalid document: not JSON: number overflow parsing '-1e999'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_TRUE(RaisesError([&] { ParseJsonDocument(c.json); }, 5, c.description));
  }
}

TEST(JsonDocument, WritesTheDocumentAndTheMessagesOfTheRun) {
  const DocumentData data{.text = "Pay  RS.  ONE  ONLY ₹",
                          .selection_start = 4,
                          .selection_end = 19,
                          .bookmarks = {{"AMT", 4, 19}},
                          .variables = {{"UNIT1", " RS. "}}};
  const std::vector<vb::ScriptedMessageBox::Record> messages = {
      {{"WARNING !!!", vb::MsgBoxButtons::kOkOnly, std::nullopt}, vb::MsgBoxResult::kOk},
      {{"Truncate?", vb::MsgBoxButtons::kOkCancel, "More than two decimal positions"},
       vb::MsgBoxResult::kCancel},
  };
  EXPECT_EQ(Delimited(FormatJsonDocument(data, messages)), Delimited(R"({
  "text": "Pay  RS.  ONE  ONLY ₹",
  "selection": {
    "start": 4,
    "end": 19
  },
  "bookmarks": [
    {
      "name": "AMT",
      "start": 4,
      "end": 19
    }
  ],
  "variables": [
    {
      "name": "UNIT1",
      "value": " RS. "
    }
  ],
  "messages": [
    {
      "prompt": "WARNING !!!",
      "caption": null,
      "buttons": "OK",
      "answer": "OK"
    },
    {
      "prompt": "Truncate?",
      "caption": "More than two decimal positions",
      "buttons": "OKCancel",
      "answer": "Cancel"
    }
  ]
}
)"));
}

TEST(JsonDocument, RefusesToWriteBytesThatAreNotUtf8) {
  EXPECT_TRUE(RaisesError([] { FormatJsonDocument({.text = "a\xff"}); }, 5,
                          "Cannot save the document: invalid UTF-8 byte at index 1: 0xFF"));
}

class JsonDocumentFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("orvel_json_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
};

TEST_F(JsonDocumentFile, SavedDocumentLoadsBackAndReplacesTheOldFile) {
  const std::filesystem::path path = folder_ / "cheque.json";
  { std::ofstream(path) << "an older file"; }
  const DocumentData data{.text = "रुपये !@#\r",
                          .selection_start = 6,
                          .selection_end = 9,
                          .bookmarks = {{"A", 0, 5}},
                          .variables = {{"UNIT2", " Paise "}}};

  SaveJsonDocument(path, data);

  EXPECT_EQ(LoadJsonDocument(path)->Data(), data);
  EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(folder_),
                                               std::filesystem::directory_iterator()),
            std::vector<std::filesystem::path>{path});
}

TEST_F(JsonDocumentFile, FilesThatCannotBeReadOrWrittenRaise) {
  const std::filesystem::path missing = folder_ / "missing.json";
  EXPECT_TRUE(
      RaisesError([&] { LoadJsonDocument(missing); }, 53, "File not found: " + missing.string()));
  EXPECT_TRUE(RaisesError(
      [&] { LoadJsonDocument(folder_); }, 75,
      "Path/File access error: " + folder_.string() + ": cannot read it: Is a directory"));
  const std::filesystem::path nowhere = folder_ / "no folder" / "out.json";
  EXPECT_TRUE(RaisesError([&] { SaveJsonDocument(nowhere, {.text = "x"}); }, 75,
                          "Path/File access error: " + nowhere.parent_path().string() +
                              ": cannot create a new file in the folder: No such file or "
                              "directory"));
  const std::filesystem::path empty = folder_ / "empty.json";
  { std::ofstream{empty}; }
  EXPECT_TRUE(RaisesError([&] { LoadJsonDocument(empty); }, 5,
                          "Invalid document: not JSON: parse error at line 1, column 1: syntax "
                          "error while parsing value - unexpected end of input; expected '[', "
                          "'{', or a literal"));
}

}  // namespace
}  // namespace host::memory
