// What the in-memory document adds to the host contract: positions in code points, its
// plain-data form in and out, the edit listener, and the application's documents.
#include "host/memory/memory_document.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "vb/error_testing.h"
#include "vb/text_testing.h"

namespace host::memory {
namespace {

using vb::testing::RaisesError;

using vb::testing::Delimited;

TEST(MemoryDocument, CountsPositionsInCodePoints) {
  auto document = NewMemoryDocument({.text = "₹ 500 रुपये !@#\r"});
  auto marker = document->Content();
  ASSERT_TRUE(marker->FindExecute("!@#"));
  EXPECT_EQ(marker->Start(), 12);
  EXPECT_EQ(marker->End(), 15);
  EXPECT_EQ(document->Content()->End(), 16);
  EXPECT_EQ(Delimited(document->Range(0, 1)->Text()), Delimited("₹"));
  EXPECT_EQ(Delimited(document->Range(6, 11)->Text()), Delimited("रुपये"));
}

TEST(MemoryDocument, KeepsBytesThatAreNotUtf8) {
  auto document = NewMemoryDocument({.text = "a\xff\xe2\x82z"});
  EXPECT_EQ(document->Content()->End(), 5);
  EXPECT_EQ(document->Range(1, 2)->Text(), "\xff");
  EXPECT_EQ(document->Data().text, "a\xff\xe2\x82z");
}

TEST(MemoryDocument, StrayBytesThatAnEditBringsTogetherReadAsTheirCharacter) {
  // "\xca" and "\xa5" are no UTF-8 apart; side by side they are "ʥ" (U+02A5).
  auto document = NewMemoryDocument({.text = "a\xcax\xa5"
                                             "b",
                                     .selection_start = 2,
                                     .selection_end = 3,
                                     .bookmarks = {{"B", 3, 5}, {"C", 4, 5}}});

  // Deleting the "x" between them leaves one character where there were two: the
  // selection stays before it, the bookmark that began inside it keeps the "b" it still
  // covers, and the one behind moves with the text.
  document->Selection()->Delete();
  const DocumentData expected = {.text =
                                     "a\xca\xa5"
                                     "b",
                                 .selection_start = 1,
                                 .selection_end = 1,
                                 .bookmarks = {{"B", 2, 3}, {"C", 2, 3}}};
  EXPECT_EQ(document->Data(), expected);
  EXPECT_EQ(document->Content()->End(), 3);
  EXPECT_EQ(Delimited(document->Range(1, 2)->Text()), Delimited("ʥ"));

  // So its data makes the same document again.
  EXPECT_EQ(NewMemoryDocument(document->Data())->Data(), expected);
}

TEST(MemoryDocument, ReadsBackItsDataWithBookmarksByName) {
  // Built with bookmarks in any order, the document keeps them by name.
  const DocumentData data{.text = "Pay !@# only. Amount: 1234.50",
                          .selection_start = 22,
                          .selection_end = 29,
                          .bookmarks = {{"b", 0, 3}, {"AMT_1", 4, 7}, {"AMT", 22, 29}},
                          .variables = {{"UNIT2", "Paise"}, {"UNIT1", " Rs. "}}};
  auto document = NewMemoryDocument(data);
  DocumentData expected = data;
  expected.bookmarks = {{"AMT", 22, 29}, {"AMT_1", 4, 7}, {"b", 0, 3}};
  EXPECT_EQ(document->Data(), expected);

  // After an edit the data shows the new text and where everything moved.
  document->Range(4, 7)->Select();
  document->Selection()->SetText("ONE");
  document->Variables()->Add("KCASE", "UPPER");
  expected.text = "Pay ONE only. Amount: 1234.50";
  expected.selection_start = 4;
  expected.selection_end = 7;
  expected.bookmarks[1] = {"AMT_1", 4, 7};
  expected.variables.push_back({"KCASE", "UPPER"});
  EXPECT_EQ(document->Data(), expected);
}

TEST(MemoryDocument, RefusesUnsoundData) {
  struct Case {
    DocumentData data;
    const char* description;
  };
  const Case cases[] = {
      {{.text = "abc", .selection_start = 4, .selection_end = 4},
       "Invalid document: selection.start 4 lies outside the text of length 3"},
      {{.text = "₹", .selection_start = 0, .selection_end = 2},
       "Invalid document: selection.end 2 lies outside the text of length 1"},
      {{.text = "abc", .selection_start = 2, .selection_end = 1},
       "Invalid document: selection.start 2 lies behind selection.end 1"},
      {{.text = "abc", .bookmarks = {{"A", 0, 1}, {"B", -1, 1}}},
       "Invalid document: bookmarks[1].start -1 lies outside the text of length 3"},
      {{.text = "abc", .bookmarks = {{"A", 3, 2}}},
       "Invalid document: bookmarks[0].start 3 lies behind bookmarks[0].end 2"},
      {{.text = "abc", .bookmarks = {{"", 0, 1}}}, "Invalid document: bookmarks[0].name is empty"},
      {{.text = "abc", .bookmarks = {{"A", 0, 1}, {"a", 0, 1}, {"A", 1, 2}}},
       "Invalid document: bookmarks[2].name \"A\" is repeated"},
      {{.text = "abc", .variables = {{"UNIT1", "Rs"}, {"UNIT1", "Rs"}}},
       "Invalid document: variables[1].name \"UNIT1\" is repeated"},
      {{.text = "abc", .variables = {{"", "Rs"}}}, "Invalid document: variables[0].name is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_TRUE(RaisesError([&] { NewMemoryDocument(c.data); }, 5, c.description));
  }
}

TEST(MemoryDocument, OtherStoriesFollowTheMainTextOutOfItsReach) {
  // "Pay 250" is the main text (0..7); "old" the first story (8..11), "box" the second
  // (12..15).
  auto document = NewMemoryDocument({.text = "Pay 250",
                                     .bookmarks = {{"AMT", 4, 7}, {"AMT_1", 8, 11}, {"B", 12, 15}},
                                     .stories = {"old", "box"}});
  EXPECT_EQ(document->Content()->End(), 7);
  EXPECT_EQ(document->Content()->Text(), "Pay 250");
  EXPECT_EQ(document->Bookmarks()->Item("AMT_1")->Range()->Text(), "old");

  // Document.Range and a search from the main text stay in it; a search from a story ends
  // with that story.
  EXPECT_TRUE(RaisesError([&] { document->Range(0, 9); }, 4608, "Value out of range"));
  EXPECT_TRUE(RaisesError([&] { document->Range(8, 11); }, 4608, "Value out of range"));
  EXPECT_FALSE(document->Content()->FindExecute("old"));
  const auto in_story = document->Bookmarks()->Item("AMT_1")->Range();
  EXPECT_FALSE(in_story->FindExecute("box"));
  EXPECT_TRUE(in_story->FindExecute("ld"));
  EXPECT_EQ(in_story->Start(), 9);

  // An edit in a story moves the stories behind it and what they hold, and nothing before.
  document->Bookmarks()->Item("AMT_1")->Select();
  document->Selection()->SetText("TWO HUNDRED");
  document->Bookmarks()->Add("AMT_1", *document->Selection()->Range());
  EXPECT_EQ(document->Data(),
            (DocumentData{.text = "Pay 250",
                          .selection_start = 8,
                          .selection_end = 19,
                          .bookmarks = {{"AMT", 4, 7}, {"AMT_1", 8, 19}, {"B", 20, 23}},
                          .stories = {"TWO HUNDRED", "box"}}));
  EXPECT_EQ(document->Bookmarks()->Item("B")->Range()->Text(), "box");
  // An insertion at the story's end stays in that story.
  document->Range(7, 7)->Select();
  document->Bookmarks()->Item("AMT_1")->Range()->Select();
  document->Selection()->InsertAfter("!");
  EXPECT_EQ(document->Data().stories, (std::vector<std::string>{"TWO HUNDRED!", "box"}));
  EXPECT_EQ(document->Content()->Text(), "Pay 250");
}

TEST(MemoryDocument, RefusesDataThatCrossesFromOneStoryIntoAnother) {
  const DocumentData crossing{.text = "ab", .bookmarks = {{"A", 1, 4}}, .stories = {"cd"}};
  EXPECT_TRUE(RaisesError([&] { NewMemoryDocument(crossing); }, 5,
                          "Invalid document: bookmarks[0] 1..4 does not lie in one story"));
  const DocumentData between{
      .text = "ab", .selection_start = 2, .selection_end = 3, .stories = {"cd"}};
  EXPECT_TRUE(RaisesError([&] { NewMemoryDocument(between); }, 5,
                          "Invalid document: selection 2..3 does not lie in one story"));
  const DocumentData in_story{
      .text = "ab", .selection_start = 3, .selection_end = 5, .stories = {"cd"}};
  EXPECT_EQ(NewMemoryDocument(in_story)->Selection()->Text(), "cd");
}

TEST(MemoryDocument, EmptyVariableNameIsRefused) {
  auto document = NewMemoryDocument({.text = ""});
  EXPECT_TRUE(RaisesError([&] { document->Variables()->Add("", "x"); }, 5,
                          "Invalid procedure call or argument"));
  EXPECT_EQ(document->Variables()->Count(), 0);
}

// What an edit listener saw: the edit, and the document's text and selection then.
struct Seen {
  std::int32_t start, end;
  std::string text, document, selection;
  friend bool operator==(const Seen&, const Seen&) = default;
};

void PrintTo(const Seen& seen, std::ostream* out) {
  *out << seen.start << ".." << seen.end << " «" << seen.text << "» «" << seen.document << "» «"
       << seen.selection << "»";
}

TEST(MemoryDocument, EditListenerSeesEveryEditOnceItApplies) {
  auto document =
      NewMemoryDocument({.text = "Pay !@# now", .selection_start = 4, .selection_end = 7});
  std::vector<Seen> seen;
  document->SetEditListener([&](std::int32_t start, std::int32_t end, std::string_view text) {
    seen.push_back(
        {start, end, std::string(text), document->Data().text, document->Selection()->Text()});
  });
  auto selection = document->Selection();

  // Three edits are reported; a Delete at an insertion point and an empty insertion are not
  // edits.
  selection->Delete();
  selection->Delete();
  selection->InsertAfter("");
  selection->InsertAfter("ONE");
  selection->SetText("TWO ₹");
  EXPECT_EQ(seen, (std::vector<Seen>{{4, 7, "", "Pay  now", ""},
                                     {4, 4, "ONE", "Pay ONE now", "ONE"},
                                     {4, 7, "TWO ₹", "Pay TWO ₹ now", "TWO ₹"}}));

  // Once removed, the listener hears no more.
  document->SetEditListener({});
  selection->SetText("x");
  EXPECT_EQ(seen.size(), 3u);
}

TEST(MemoryApplication, WithoutADocumentRaises) {
  auto app = NewMemoryApplication();
  const char* kNoDocument = "This command is not available because no document is open.";
  EXPECT_TRUE(RaisesError([&] { app->Selection(); }, 4248, kNoDocument));
  EXPECT_TRUE(RaisesError([&] { app->ActiveDocument(); }, 4248, kNoDocument));
  EXPECT_TRUE(RaisesError([&] { app->ActiveMemoryDocument(); }, 4248, kNoDocument));
}

TEST(MemoryApplication, OpensActivatesAndClosesDocuments) {
  auto app = NewMemoryApplication();
  auto first = NewMemoryDocument({.text = "first", .selection_end = 5});
  auto second = NewMemoryDocument({.text = "second", .selection_end = 6});
  const char* kMissing = "The requested member of the collection does not exist.";

  // The document opened last is active, and the selection is its selection.
  app->Open(first);
  app->Open(second);
  EXPECT_EQ(app->ActiveDocument(), second);
  EXPECT_EQ(app->Selection()->Text(), "second");

  // Another open document can be made active.
  app->Activate(*first);
  EXPECT_EQ(app->ActiveMemoryDocument(), first);
  EXPECT_EQ(app->Selection()->Text(), "first");

  // Closing the active document makes the one opened last of the others active.
  app->Close(*first);
  EXPECT_EQ(app->ActiveMemoryDocument(), second);
  EXPECT_TRUE(RaisesError([&] { app->Activate(*first); }, 5941, kMissing));
  EXPECT_TRUE(RaisesError([&] { app->Close(*first); }, 5941, kMissing));
  app->Close(*second);
  EXPECT_TRUE(RaisesError([&] { app->ActiveDocument(); }, 4248,
                          "This command is not available because no document is open."));
}

TEST(MemoryDocument, ObjectsOutliveTheApplication) {
  std::shared_ptr<host::Range> range;
  std::shared_ptr<host::Selection> selection;
  {
    auto app = NewMemoryApplication();
    app->Open(NewMemoryDocument({.text = "Pay !@#", .selection_start = 4, .selection_end = 7}));
    range = app->ActiveDocument()->Range(0, 3);
    selection = app->Selection();
    app->Close(*app->ActiveMemoryDocument());
  }
  selection->SetText("ONE");
  EXPECT_EQ(range->Text(), "Pay");
  EXPECT_EQ(selection->Text(), "ONE");
}

}  // namespace
}  // namespace host::memory
