// The contract test suite of the document host interfaces: ranges that follow edits,
// finding, the selection operations, bookmarks of the document and of the selection,
// variables, and the errors with their numbers. Instantiated once per host.
#include "host/host_contract.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vb/error_testing.h"
#include "vb/text_testing.h"

namespace host::contract {

std::shared_ptr<host::Application> HostContractTest::Open(const DocumentContent& content) const {
  return GetParam().open(content);
}

std::string HostContractName(const ::testing::TestParamInfo<HostUnderTest>& info) {
  return info.param.name;
}

void PrintTo(const HostUnderTest& host, std::ostream* out) { *out << host.name; }

namespace {

using vb::testing::RaisesError;

// A text between visible delimiters, so that failures show its blanks.
using vb::testing::Delimited;

std::vector<std::string> Names(const host::Bookmarks& bookmarks) {
  std::vector<std::string> names;
  for (const auto& bookmark : bookmarks.Enumerate()) names.push_back(bookmark->Name());
  return names;
}

// The starts of the successive hits of `text` that `range` finds, at most ten, so that a
// host whose search keeps finding the same place fails instead of hanging.
std::vector<std::int32_t> HitStarts(host::Range& range, std::string_view text) {
  std::vector<std::int32_t> starts;
  while (starts.size() < 10 && range.FindExecute(text)) starts.push_back(range.Start());
  return starts;
}

// How a selection edit is made.
enum class Operation { kSetText, kDelete, kInsertAfter };

void Apply(host::Selection& selection, Operation operation, const std::string& text) {
  switch (operation) {
    case Operation::kSetText:
      selection.SetText(text);
      break;
    case Operation::kDelete:
      selection.Delete();
      break;
    case Operation::kInsertAfter:
      selection.InsertAfter(text);
      break;
  }
}

// --- Ranges held across edits ---

TEST_P(HostContractTest, HeldRangeFollowsEditsBeforeInsideAcrossAndAfterIt) {
  struct Case {
    const char* story;
    std::int32_t held_start, held_end;  // the range held over the edit
    std::int32_t edit_start, edit_end;  // the selection being edited
    Operation operation;
    const char* text;
    const char* held_text;  // the held range afterwards
    std::int32_t start, end;
  };
  // "aaa bbb ccc ddd": "ccc" is 8..11.
  const Case cases[] = {
      {"replaced before", 8, 11, 0, 3, Operation::kSetText, "XXXXX", "ccc", 10, 13},
      {"deleted before", 8, 11, 0, 4, Operation::kDelete, "", "ccc", 4, 7},
      {"inserted before", 8, 11, 2, 2, Operation::kSetText, "++", "ccc", 10, 13},
      {"deleted after", 8, 11, 12, 15, Operation::kDelete, "", "ccc", 8, 11},
      {"replaced inside", 4, 11, 5, 6, Operation::kSetText, "ZZ", "bZZb ccc", 4, 12},
      {"inserted inside", 4, 11, 7, 7, Operation::kInsertAfter, "-", "bbb- ccc", 4, 12},
      {"replaced exactly", 8, 11, 8, 11, Operation::kSetText, "CCCC", "CCCC", 8, 12},
      {"deleted across its start", 8, 11, 6, 9, Operation::kDelete, "", "cc", 6, 8},
      {"replaced across its end", 8, 11, 10, 13, Operation::kSetText, "#", "cc", 8, 10},
      {"held inside the replaced text", 9, 10, 8, 11, Operation::kSetText, "Q", "", 8, 8},
      {"inserted at its end", 8, 11, 11, 11, Operation::kSetText, "!", "ccc", 8, 11},
      {"inserted after a selection ending at its start", 8, 11, 4, 8, Operation::kInsertAfter, "<",
       "ccc", 9, 12},
      {"empty range at the insertion point", 8, 8, 8, 8, Operation::kSetText, "<>", "", 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    auto app = Open({.text = "aaa bbb ccc ddd"});
    auto document = app->ActiveDocument();
    auto held = document->Range(c.held_start, c.held_end);
    document->Range(c.edit_start, c.edit_end)->Select();
    Apply(*app->Selection(), c.operation, c.text);
    EXPECT_EQ(Delimited(held->Text()), Delimited(c.held_text));
    EXPECT_EQ(held->Start(), c.start);
    EXPECT_EQ(held->End(), c.end);
  }
}

TEST_P(HostContractTest, RememberedSelectionComesBackAfterTheMarkIsReplaced) {
  // The figures are selected behind a marker.
  auto app =
      Open({.text = "Pay !@# now. Amount: 1234.50", .selection_start = 21, .selection_end = 28});
  auto document = app->ActiveDocument();
  auto remembered = app->Selection()->Range();
  auto mark = document->Range(4, 7);

  // The marker is selected, deleted and the words put in its place.
  mark->Select();
  app->Selection()->Delete();
  app->Selection()->InsertAfter(" RS.  ONE  ONLY");

  // The remembered range still covers the figures and becomes the selection again.
  remembered->Select();
  EXPECT_EQ(Delimited(app->Selection()->Text()), Delimited("1234.50"));
  EXPECT_EQ(Delimited(document->Content()->Text()),
            Delimited("Pay  RS.  ONE  ONLY now. Amount: 1234.50"));
}

TEST_P(HostContractTest, ContentAndRangeReadTheMainText) {
  auto app = Open({.text = "one\rtwo\r"});
  auto document = app->ActiveDocument();
  auto content = document->Content();
  EXPECT_EQ(Delimited(content->Text()), Delimited("one\rtwo\r"));
  EXPECT_EQ(content->Start(), 0);
  EXPECT_EQ(content->End(), 8);
  EXPECT_EQ(Delimited(document->Range(3, 4)->Text()), Delimited("\r"));
  EXPECT_EQ(Delimited(document->Range(8, 8)->Text()), Delimited(""));
}

TEST_P(HostContractTest, RangeOutsideTheTextRaises) {
  auto document = Open({.text = "0123456789"})->ActiveDocument();
  const std::pair<std::int32_t, std::int32_t> bad[] = {{-1, 2}, {3, 2}, {0, 11}, {11, 11}};
  for (const auto& [start, end] : bad) {
    SCOPED_TRACE(std::to_string(start) + ".." + std::to_string(end));
    EXPECT_TRUE(RaisesError([&] { document->Range(start, end); }, 4608, "Value out of range"));
  }
}

// --- Find ---

TEST_P(HostContractTest, FindGoesForwardBehindEachHitWithoutWrapping) {
  auto document = Open({.text = "!@#Rs,Paise,!@# and !@#"})->ActiveDocument();
  auto range = document->Content();
  EXPECT_EQ(HitStarts(*range, "!@#"), (std::vector<std::int32_t>{0, 12, 20}));
  // A search that finds nothing leaves the range on the last hit, and does not wrap.
  EXPECT_EQ(Delimited(range->Text()), Delimited("!@#"));
  EXPECT_EQ(range->Start(), 20);
  EXPECT_EQ(range->End(), 23);
  EXPECT_FALSE(range->FindExecute("!@#"));
}

TEST_P(HostContractTest, FindStartsAtTheRangeAndRunsToTheEndOfTheText) {
  auto document = Open({.text = "!@# abc !@# def"})->ActiveDocument();
  // A range that ends before the second marker still finds it: the search runs on.
  auto range = document->Range(1, 2);
  ASSERT_TRUE(range->FindExecute("!@#"));
  EXPECT_EQ(range->Start(), 8);
  // A range behind every marker finds none and stays as it was.
  auto late = document->Range(9, 12);
  EXPECT_FALSE(late->FindExecute("!@#"));
  EXPECT_EQ(late->Start(), 9);
  EXPECT_EQ(late->End(), 12);
}

TEST_P(HostContractTest, FindComparesExactlyAndDoesNotOverlapHits) {
  auto document = Open({.text = "aAaaaa\r!@ #"})->ActiveDocument();
  auto range = document->Content();
  EXPECT_EQ(HitStarts(*range, "aa"), (std::vector<std::int32_t>{2, 4}));
  EXPECT_FALSE(document->Content()->FindExecute("!@#"));
  EXPECT_FALSE(document->Content()->FindExecute(""));
  auto paragraph = document->Content();
  ASSERT_TRUE(paragraph->FindExecute("\r"));
  EXPECT_EQ(paragraph->Start(), 6);
}

TEST_P(HostContractTest, FindCountsCharactersLikeRange) {
  auto document = Open({.text = "₹ 500 रुपये !@# ₹"})->ActiveDocument();
  auto range = document->Content();
  ASSERT_TRUE(range->FindExecute("!@#"));
  EXPECT_EQ(Delimited(document->Range(0, range->Start())->Text()), Delimited("₹ 500 रुपये "));
  EXPECT_EQ(Delimited(document->Range(range->Start(), range->End())->Text()), Delimited("!@#"));
  EXPECT_EQ(Delimited(document->Range(range->End(), document->Content()->End())->Text()),
            Delimited(" ₹"));
  auto unit = document->Content();
  ASSERT_TRUE(unit->FindExecute("₹"));
  ASSERT_TRUE(unit->FindExecute("₹"));
  EXPECT_EQ(unit->End(), document->Content()->End());
}

// --- The selection ---

TEST_P(HostContractTest, SelectionOperationsEditAndSetTheSelection) {
  struct Case {
    const char* story;
    std::int32_t start, end;  // the selection before
    Operation operation;
    const char* text;
    const char* document;  // the text afterwards
    const char* selected;  // the selection afterwards
    std::int32_t selection_start, selection_end;
  };
  const Case cases[] = {
      {"Text replaces the selected text", 4, 11, Operation::kSetText, "ONE", "Amt ONE end", "ONE",
       4, 7},
      {"Text at an insertion point inserts", 4, 4, Operation::kSetText, "X ", "Amt X 1234.50 end",
       "X ", 4, 6},
      {"Text with its own text appended", 4, 11, Operation::kSetText, "1234.50  NO PROPER ",
       "Amt 1234.50  NO PROPER  end", "1234.50  NO PROPER ", 4, 23},
      {"Delete removes the selected text", 4, 12, Operation::kDelete, "", "Amt end", "", 4, 4},
      {"Delete at an insertion point deletes nothing", 4, 4, Operation::kDelete, "",
       "Amt 1234.50 end", "", 4, 4},
      {"InsertAfter extends the selection", 4, 11, Operation::kInsertAfter, "!", "Amt 1234.50! end",
       "1234.50!", 4, 12},
      {"InsertAfter at an insertion point", 11, 11, Operation::kInsertAfter, " words",
       "Amt 1234.50 words end", " words", 11, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    auto app =
        Open({.text = "Amt 1234.50 end", .selection_start = c.start, .selection_end = c.end});
    Apply(*app->Selection(), c.operation, c.text);
    auto selection = app->Selection();
    EXPECT_EQ(Delimited(app->ActiveDocument()->Content()->Text()), Delimited(c.document));
    EXPECT_EQ(Delimited(selection->Text()), Delimited(c.selected));
    EXPECT_EQ(selection->Range()->Start(), c.selection_start);
    EXPECT_EQ(selection->Range()->End(), c.selection_end);
  }
}

TEST_P(HostContractTest, SelectionIsFetchedAfreshAndItsRangeIsHeldApart) {
  auto app = Open({.text = "first second", .selection_start = 0, .selection_end = 5});
  auto selection = app->Selection();
  auto range = selection->Range();
  app->ActiveDocument()->Range(6, 12)->Select();
  EXPECT_EQ(Delimited(selection->Text()), Delimited("second"));
  EXPECT_EQ(Delimited(app->Selection()->Text()), Delimited("second"));
  EXPECT_EQ(Delimited(range->Text()), Delimited("first"));
}

// --- Bookmarks of the document ---

DocumentContent BookmarkedDocument() {
  // "AMT 1234.50 | one: .... | two: .... | other: ...."
  return {.text = "AMT 1234.50 | one: .... | two: .... | other: ....",
          .bookmarks = {{"AMT_2", 31, 35},
                        {"b", 45, 49},
                        {"AMT", 4, 11},
                        {"AMT_1", 19, 23},
                        {"AMTX", 45, 49},
                        {"amt_3", 45, 49}}};
}

TEST_P(HostContractTest, BookmarksAreOrderedByNameAndFoundExactly) {
  auto bookmarks = Open(BookmarkedDocument())->ActiveDocument()->Bookmarks();
  const std::vector<std::string> order = {"AMT", "AMTX", "AMT_1", "AMT_2", "amt_3", "b"};
  EXPECT_EQ(Names(*bookmarks), order);
  ASSERT_EQ(bookmarks->Count(), 6);
  for (std::int32_t i = 1; i <= 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(bookmarks->Item(i)->Name(), order[static_cast<std::size_t>(i - 1)]);
  }
  EXPECT_EQ(Delimited(bookmarks->Item("AMT")->Range()->Text()), Delimited("1234.50"));
  EXPECT_EQ(Delimited(bookmarks->Item("AMT_2")->Range()->Text()), Delimited("...."));
}

TEST_P(HostContractTest, MissingBookmarksRaise) {
  auto bookmarks = Open(BookmarkedDocument())->ActiveDocument()->Bookmarks();
  const char* kMissing = "The requested member of the collection does not exist.";
  EXPECT_TRUE(RaisesError([&] { bookmarks->Item("amt"); }, 5941, kMissing));
  EXPECT_TRUE(RaisesError([&] { bookmarks->Item("AMT_"); }, 5941, kMissing));
  EXPECT_TRUE(RaisesError([&] { bookmarks->Item(0); }, 5941, kMissing));
  EXPECT_TRUE(RaisesError([&] { bookmarks->Item(7); }, 5941, kMissing));
}

TEST_P(HostContractTest, BookmarkSelectAndRangeCoverItsText) {
  auto app = Open(BookmarkedDocument());
  auto bookmarks = app->ActiveDocument()->Bookmarks();
  bookmarks->Item("AMT")->Select();
  EXPECT_EQ(Delimited(app->Selection()->Text()), Delimited("1234.50"));
  // The range is a range of its own: it stays when Add moves the bookmark.
  auto range = bookmarks->Item("AMT")->Range();
  bookmarks->Add("AMT", *app->ActiveDocument()->Range(0, 3));
  EXPECT_EQ(Delimited(range->Text()), Delimited("1234.50"));
  EXPECT_EQ(Delimited(bookmarks->Item("AMT")->Range()->Text()), Delimited("AMT"));
  EXPECT_EQ(bookmarks->Count(), 6);
}

TEST_P(HostContractTest, BookmarkDeleteKeepsTheTextAndTheObjectIsGone) {
  auto app = Open(BookmarkedDocument());
  auto document = app->ActiveDocument();
  auto bookmark = document->Bookmarks()->Item("AMT_1");
  bookmark->Delete();
  EXPECT_EQ(Delimited(document->Content()->Text()),
            Delimited("AMT 1234.50 | one: .... | two: .... | other: ...."));
  EXPECT_EQ(Names(*document->Bookmarks()),
            (std::vector<std::string>{"AMT", "AMTX", "AMT_2", "amt_3", "b"}));
  const char* kDeleted = "Object has been deleted.";
  EXPECT_TRUE(RaisesError([&] { bookmark->Name(); }, 5825, kDeleted));
  EXPECT_TRUE(RaisesError([&] { bookmark->Range(); }, 5825, kDeleted));
  EXPECT_TRUE(RaisesError([&] { bookmark->Select(); }, 5825, kDeleted));
  EXPECT_TRUE(RaisesError([&] { bookmark->Delete(); }, 5825, kDeleted));
  EXPECT_TRUE(RaisesError([&] { document->Bookmarks()->Item("AMT_1"); }, 5941,
                          "The requested member of the collection does not exist."));
}

TEST_P(HostContractTest, BookmarksFollowEdits) {
  auto app = Open(BookmarkedDocument());
  auto document = app->ActiveDocument();
  document->Range(0, 3)->Select();
  app->Selection()->SetText("Amount");
  EXPECT_EQ(Delimited(document->Bookmarks()->Item("AMT")->Range()->Text()), Delimited("1234.50"));
  EXPECT_EQ(document->Bookmarks()->Item("AMT")->Range()->Start(), 7);
  EXPECT_EQ(Delimited(document->Bookmarks()->Item("b")->Range()->Text()), Delimited("...."));
}

TEST_P(HostContractTest, RewritingEveryPartnerKeepsEachIndex) {
  auto app = Open(BookmarkedDocument());
  auto document = app->ActiveDocument();
  const std::string words = " RS.  ONE THOUSAND  ONLY";
  const std::string partner = "AMT_";
  // Go through the bookmarks by index as the bookmark placement does, deleting each
  // partner and adding it again over the words.
  const std::int32_t count = document->Bookmarks()->Count();
  std::vector<std::string> visited;
  for (std::int32_t i = 1; i <= count; ++i) {
    const std::string name = document->Bookmarks()->Item(i)->Name();
    visited.push_back(name);
    if (name.compare(0, partner.size(), partner) != 0) continue;
    app->Selection()->GoTo(host::kGoToBookmark, name);
    document->Bookmarks()->Item(name)->Select();
    document->Bookmarks()->Item(name)->Delete();
    app->Selection()->SetText(words);
    document->Bookmarks()->Add(name, *app->Selection()->Range());
  }
  // Every bookmark was met once, in the same order as before.
  EXPECT_EQ(visited, (std::vector<std::string>{"AMT", "AMTX", "AMT_1", "AMT_2", "amt_3", "b"}));
  EXPECT_EQ(Names(*document->Bookmarks()), visited);
  // Each partner covers exactly the words; the base and the others are untouched.
  EXPECT_EQ(Delimited(document->Bookmarks()->Item("AMT_1")->Range()->Text()), Delimited(words));
  EXPECT_EQ(Delimited(document->Bookmarks()->Item("AMT_2")->Range()->Text()), Delimited(words));
  EXPECT_EQ(Delimited(document->Bookmarks()->Item("AMT")->Range()->Text()), Delimited("1234.50"));
  EXPECT_EQ(Delimited(document->Bookmarks()->Item("b")->Range()->Text()), Delimited("...."));
  EXPECT_EQ(Delimited(document->Content()->Text()),
            Delimited("AMT 1234.50 | one: " + words + " | two: " + words + " | other: ...."));
  // The selection covers the words of the last partner written.
  EXPECT_EQ(app->Selection()->Range()->Start(),
            document->Bookmarks()->Item("AMT_2")->Range()->Start());
  EXPECT_EQ(Delimited(app->Selection()->Text()), Delimited(words));
}

TEST_P(HostContractTest, BookmarkWithAnEmptyNameIsRefused) {
  auto document = Open(BookmarkedDocument())->ActiveDocument();
  EXPECT_TRUE(RaisesError([&] { document->Bookmarks()->Add("", *document->Range(0, 1)); }, 5828,
                          "Bad bookmark name."));
  EXPECT_EQ(document->Bookmarks()->Count(), 6);
}

// --- Bookmarks of the selection, GoTo ---

TEST_P(HostContractTest, SelectionBookmarksLieWithinOrContainTheInsertionPoint) {
  struct Case {
    const char* story;
    std::int32_t start, end;
    std::vector<std::string> names;
  };
  // "AMT 1234.50 | one: .... | two: .... | other: ....", bookmarks as above.
  const Case cases[] = {
      {"exactly one bookmark", 4, 11, {"AMT"}},
      {"a wider selection", 0, 13, {"AMT"}},
      {"a part of a bookmark", 5, 11, {}},
      {"three bookmarks over the same text", 44, 49, {"AMTX", "amt_3", "b"}},
      {"two partners", 14, 36, {"AMT_1", "AMT_2"}},
      {"an insertion point inside a bookmark", 7, 7, {"AMT"}},
      {"an insertion point at a bookmark's start", 4, 4, {"AMT"}},
      {"an insertion point at a bookmark's end", 11, 11, {"AMT"}},
      {"an insertion point outside every bookmark", 2, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    auto app = Open(BookmarkedDocument());
    app->ActiveDocument()->Range(c.start, c.end)->Select();
    auto bookmarks = app->Selection()->Bookmarks();
    EXPECT_EQ(Names(*bookmarks), c.names);
    EXPECT_EQ(bookmarks->Count(), static_cast<std::int32_t>(c.names.size()));
    if (!c.names.empty()) {
      EXPECT_EQ(bookmarks->Item(1)->Name(), c.names.front());
    }
  }
}

TEST_P(HostContractTest, SelectionBookmarksHoldOnlyThoseOfTheSelection) {
  auto app = Open(BookmarkedDocument());
  app->ActiveDocument()->Range(4, 11)->Select();
  auto bookmarks = app->Selection()->Bookmarks();
  EXPECT_EQ(bookmarks->Item("AMT")->Name(), "AMT");
  EXPECT_TRUE(RaisesError([&] { bookmarks->Item("AMT_1"); }, 5941,
                          "The requested member of the collection does not exist."));
  EXPECT_TRUE(RaisesError([&] { bookmarks->Item(2); }, 5941,
                          "The requested member of the collection does not exist."));
}

TEST_P(HostContractTest, GoToMovesTheSelectionToTheBookmark) {
  auto app = Open(BookmarkedDocument());
  auto range = app->Selection()->GoTo(host::kGoToBookmark, "AMT_1");
  EXPECT_EQ(range->Start(), 19);
  EXPECT_EQ(range->End(), 23);
  EXPECT_EQ(app->Selection()->Range()->Start(), 19);
  EXPECT_EQ(app->Selection()->Range()->End(), 23);
  EXPECT_TRUE(RaisesError([&] { app->Selection()->GoTo(host::kGoToBookmark, "AMT_9"); }, 5101,
                          "This bookmark does not exist."));
  const std::int32_t kGoToPage = 1;
  EXPECT_TRUE(RaisesError([&] { app->Selection()->GoTo(kGoToPage, "AMT_1"); }, 5,
                          "Invalid procedure call or argument"));
  EXPECT_EQ(app->Selection()->Range()->Start(), 19);
}

// --- Variables ---

DocumentContent VariablesDocument() {
  return {.text = "Pay !@#", .variables = {{"A", "first"}, {"UNIT1", " Rs. "}, {"UNIT2", "रुपये"}}};
}

TEST_P(HostContractTest, VariablesKeepTheirOrderNamesAndValues) {
  auto variables = Open(VariablesDocument())->ActiveDocument()->Variables();
  ASSERT_EQ(variables->Count(), 3);
  EXPECT_EQ(variables->Item(1)->Name(), "A");
  EXPECT_EQ(variables->Item(2)->Name(), "UNIT1");
  EXPECT_EQ(Delimited(variables->Item(2)->Value()), Delimited(" Rs. "));
  EXPECT_EQ(Delimited(variables->Item("UNIT2")->Value()), Delimited("रुपये"));

  // Add appends; SetValue changes the value in place.
  variables->Add("KCASE", "  proper ");
  variables->Item("UNIT1")->SetValue("Rs");
  ASSERT_EQ(variables->Count(), 4);
  EXPECT_EQ(variables->Item(4)->Name(), "KCASE");
  EXPECT_EQ(Delimited(variables->Item(4)->Value()), Delimited("  proper "));
  EXPECT_EQ(Delimited(variables->Item(2)->Value()), Delimited("Rs"));
}

TEST_P(HostContractTest, MissingOrTakenVariablesRaise) {
  auto variables = Open(VariablesDocument())->ActiveDocument()->Variables();
  const char* kMissing = "The requested member of the collection does not exist.";
  EXPECT_TRUE(RaisesError([&] { variables->Item("unit1"); }, 5941, kMissing));
  EXPECT_TRUE(RaisesError([&] { variables->Item(0); }, 5941, kMissing));
  EXPECT_TRUE(RaisesError([&] { variables->Item(4); }, 5941, kMissing));
  EXPECT_TRUE(RaisesError([&] { variables->Add("UNIT1", "x"); }, 5903,
                          "The variable name already exists."));
  EXPECT_EQ(variables->Count(), 3);
  if (GetParam().variable_names_ignore_case) {
    EXPECT_TRUE(RaisesError([&] { variables->Add("unit1", "x"); }, 5903,
                            "The variable name already exists."));
    EXPECT_EQ(variables->Count(), 3);
  } else {
    EXPECT_EQ(variables->Add("unit1", "x")->Name(), "unit1");
  }
}

TEST_P(HostContractTest, DeletingEveryVariableMetInTheEnumerationDeletesAll) {
  auto document = Open(VariablesDocument())->ActiveDocument();
  std::vector<std::string> met;
  for (const auto& variable : document->Variables()->Enumerate()) {
    met.push_back(variable->Name());
    variable->Delete();
  }
  EXPECT_EQ(met, (std::vector<std::string>{"A", "UNIT1", "UNIT2"}));
  EXPECT_EQ(document->Variables()->Count(), 0);
}

TEST_P(HostContractTest, DeletedVariableIsGone) {
  auto variables = Open(VariablesDocument())->ActiveDocument()->Variables();
  auto unit1 = variables->Item("UNIT1");
  unit1->Delete();
  EXPECT_EQ(variables->Count(), 2);
  EXPECT_EQ(variables->Item(2)->Name(), "UNIT2");
  const char* kDeleted = "Object has been deleted.";
  EXPECT_TRUE(RaisesError([&] { unit1->Name(); }, 5825, kDeleted));
  EXPECT_TRUE(RaisesError([&] { unit1->Value(); }, 5825, kDeleted));
  EXPECT_TRUE(RaisesError([&] { unit1->SetValue("x"); }, 5825, kDeleted));
  EXPECT_TRUE(RaisesError([&] { unit1->Delete(); }, 5825, kDeleted));
  // The name is free again, and a new variable goes to the end.
  variables->Add("UNIT1", "Rs");
  EXPECT_EQ(variables->Item(3)->Name(), "UNIT1");
}

}  // namespace

}  // namespace host::contract
