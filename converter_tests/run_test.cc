// The run of both converter classes over an in-memory document: the placement modes, the
// settings of a parameter block and of document variables, the messages and their order,
// the error report, and the gate.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "automation/object.h"
#include "automation/os_guard_interface.h"
#include "converter/gate.h"
#include "converter/messages.h"
#include "converter_tests/converter_testing.h"
#include "vb/error_testing.h"

namespace converter::testing {
namespace {

using host::memory::DocumentData;
using host::memory::VariableData;

template <class C>
class RunTest : public DocumentTest {
 protected:
  using Object = typename C::Class;
  // C::Run takes the interface, so the call starts at vek or veki of the interface and still
  // reaches members overridden in a derived class, which the tests with FaultyConverter depend on.
  void Run(Object& converter) { C::Run(converter); }
};
TYPED_TEST_SUITE(RunTest, ConverterClasses);

TYPED_TEST(RunTest, WritesNoteAfterSelectionWhenNothingIsMarked) {
  this->Open(WithSelection("Amount 250 paid", "250"));
  auto converter = this->template New<typename TestFixture::Object>();
  // No variable is needed in mode 0, so an unset this_wkbook does no harm.
  converter->putref_this_wkbook(nullptr);

  this->Run(*converter);

  // The note goes behind the selection instead of replacing it, and no message box is shown for
  // the missing place.
  EXPECT_EQ(Delimited(this->text()), Delimited("Amount 250  NO PROPER BOOK MARKS  OR !@#  paid"));
  EXPECT_TRUE(this->box_->records().empty());
}

TYPED_TEST(RunTest, ReplacesTheMarkerAndSelectsTheFiguresAgain) {
  this->Open(WithSelection("Pay !@# only. Amount: 250", "250"));
  auto converter = this->template New<typename TestFixture::Object>();

  this->Run(*converter);

  // Just the marker is replaced, so the space before it stays beside the leading space of the
  // default unit " RS. ". The words lengthen the text ahead of the figures, so the selection
  // checked below must have moved with them.
  EXPECT_EQ(Delimited(this->text()),
            Delimited("Pay  RS.  TWO HUNDRED FIFTY  ONLY only. Amount: 250"));
  EXPECT_EQ(Delimited(this->selected()), Delimited("250"));
  EXPECT_TRUE(this->box_->records().empty());
}

TYPED_TEST(RunTest, ReplacesTheWholeBlockAndKeepsItsSettingsAsVariables) {
  this->Open(WithSelection("Pay !@#Rs,Paise,PROPER,!@# now. 250.05", "250.05"));
  auto converter = this->template New<typename TestFixture::Object>();

  this->Run(*converter);

  // The stretch replaced includes both markers and the parameters between them. The ".05" is read
  // as five hundredths, hence "Paise Five".
  EXPECT_EQ(Delimited(this->text()),
            Delimited("Pay Rs Two Hundred Fifty And Paise Five  Only now. 250.05"));
  const std::vector<VariableData> expected = {
      {"UNIT1", "Rs"}, {"UNIT2", "Paise"}, {"KCASE", "PROPER"}};
  EXPECT_EQ(this->document_->Data().variables, expected);
}

TYPED_TEST(RunTest, TakesTheSettingsOfTheDocumentVariables) {
  // KCASE is compared without regard to outer spaces or case, so "  proper " works; an unknown or
  // empty value gives upper case. It changes the number words, "and" and "only", but not the
  // units: "Rs" keeps its capital under "lower". Units are used with their spaces, so the default
  // " Paise " stands between double spaces. Variable names must match exactly, so "unit1" and
  // "UNIT1 " in the last case leave the defaults in force.
  struct Case {
    std::vector<VariableData> variables;
    std::string expected;
  };
  const Case cases[] = {
      {{{"UNIT1", "Rs"}, {"UNIT2", "Paise"}, {"KCASE", "lower"}},
       "Rs two hundred fifty and Paise five  only"},
      {{{"KCASE", "  proper "}}, " RS.  Two Hundred Fifty And  Paise  Five  Only"},
      {{{"KCASE", "Title"}}, " RS.  TWO HUNDRED FIFTY AND  Paise  FIVE  ONLY"},
      {{{"KCASE", ""}}, " RS.  TWO HUNDRED FIFTY AND  Paise  FIVE  ONLY"},
      {{{"UNIT1", " ₹ "}, {"UNIT2", "पैसे"}}, " ₹  TWO HUNDRED FIFTY AND पैसे FIVE  ONLY"},
      {{{"unit1", "Rs"}, {"UNIT1 ", "Rs"}}, " RS.  TWO HUNDRED FIFTY AND  Paise  FIVE  ONLY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    DocumentData data = WithSelection("!@# for 250.05", "250.05");
    data.variables = c.variables;
    this->Open(data);
    auto converter = this->template New<typename TestFixture::Object>();

    this->Run(*converter);

    EXPECT_EQ(Delimited(this->text()), Delimited(c.expected + " for 250.05"));
    this->Close();
  }
}

TYPED_TEST(RunTest, WritesThePartnersInIndexOrderAndLeavesTheSelectionAtTheLast) {
  const std::string text = "250 | b: B | a: A | other: C";
  DocumentData data = WithSelection(text, "250");
  // AMT_b stands before AMT_a in the text but after it in the collection, which is by name.
  data.bookmarks = {BookmarkOver("AMT", text, "250"), BookmarkOver("AMT_b", text, "B"),
                    BookmarkOver("AMT_a", text, "A"), BookmarkOver("AMTX", text, "C")};
  auto& document = this->Open(data);
  auto converter = this->template New<typename TestFixture::Object>();
  // No variables are set, so the default unit and upper case apply. The unit brings its own
  // leading space, hence two spaces behind "b:".
  const std::string words = " RS.  TWO HUNDRED FIFTY  ONLY";
  const std::string expected = "250 | b: " + words + " | a: " + words + " | other: C";

  // First run: mode 3, both partners written, nothing else.
  this->Run(*converter);
  EXPECT_EQ(Delimited(this->text()), Delimited(expected));
  // Each bookmark must still enclose the new words after the writing. The second run relies on
  // this: it replaces what the bookmark covers, and a collapsed bookmark would take the words a
  // second time.
  EXPECT_EQ(Delimited(document.Bookmarks()->Item("AMT_a")->Range()->Text()), Delimited(words));
  EXPECT_EQ(Delimited(document.Bookmarks()->Item("AMT_b")->Range()->Text()), Delimited(words));
  // The selection covers the words of AMT_b, the last partner in index order.
  EXPECT_EQ(this->document_->Data().selection_start, Find(expected, words, 5).start);
  EXPECT_TRUE(this->box_->records().empty());

  // Second run with the figures selected again: each partner holds the words once.
  document.Bookmarks()->Item("AMT")->Select();
  this->Run(*converter);
  EXPECT_EQ(Delimited(this->text()), Delimited(expected));
}

TYPED_TEST(RunTest, WordsThatJoinAStrayByteBeforeTheMarkerKeepEveryBookmarkInTheText) {
  // "\xca" before the marker and the "\xa5" that the unit text begins with are no UTF-8
  // apart; once the words replace the marker they stand side by side as "ʥ" (U+02A5).
  const std::string text = "\xca!@# 5 | W";
  DocumentData data = WithSelection(text, "5");
  data.bookmarks = {BookmarkOver("AMT", text, "5"), BookmarkOver("AMT_1", text, "W")};
  data.variables = {{"UNIT1", "\xa5"}};
  auto& document = this->Open(data);
  auto converter = this->template New<typename TestFixture::Object>();

  this->Run(*converter);

  // The words as ever, and every position counted in the text as it reads now: the
  // figures, the partner's words, the selection on them.
  const std::string words = "\xa5 FIVE  ONLY";
  const DocumentData expected = {.text = "\xca" + words + " 5 | " + words,
                                 .selection_start = 17,
                                 .selection_end = 29,
                                 .bookmarks = {{"AMT", 13, 14}, {"AMT_1", 17, 29}},
                                 .variables = {{"UNIT1", "\xa5"}}};
  EXPECT_EQ(document.Data(), expected);
  EXPECT_EQ(Delimited(document.Bookmarks()->Item("AMT_1")->Range()->Text()), Delimited(words));
  EXPECT_TRUE(this->box_->records().empty());

  // A second run finds no marker and writes the partner again in place.
  document.Bookmarks()->Item("AMT")->Select();
  this->Run(*converter);
  EXPECT_EQ(document.Data(), expected);
}

TYPED_TEST(RunTest, WritesTheBlockFirstThenThePartners) {
  const std::string text = "!@#Rs,Paise,PROPER,!@# figures 250 words W1";
  DocumentData data = WithSelection(text, "250");
  data.bookmarks = {BookmarkOver("AMT", text, "250"), BookmarkOver("AMT_1", text, "W1")};
  auto& document = this->Open(data);
  auto converter = this->template New<typename TestFixture::Object>();

  this->Run(*converter);

  // The partner gets the words with the unit and case of the block, so the parameters are in force
  // before either place is written.
  const std::string words = "Rs Two Hundred Fifty  Only";
  EXPECT_EQ(Delimited(this->text()), Delimited(words + " figures 250 words " + words));
  EXPECT_EQ(Delimited(document.Bookmarks()->Item("AMT_1")->Range()->Text()), Delimited(words));
  // The selection ends on the last partner, not on the figures as after a run with a marker alone.
  EXPECT_EQ(Delimited(this->selected()), Delimited(words));
}

TYPED_TEST(RunTest, LaterRunWithOnlyBookmarksUsesTheStoredBlockSettings) {
  const std::string text = "!@#Rs,Paise,PROPER,!@# | 250 | X";
  auto& document = this->Open(WithSelection(text, "250"));
  auto converter = this->template New<typename TestFixture::Object>();
  const std::string words = "Rs Two Hundred Fifty  Only";

  // First run: the block is replaced and its settings stay as variables.
  this->Run(*converter);
  // The positions below are searched in this text because the first run moved the figures and the
  // "X". The words contain neither "250" nor "X", so the first occurrence is the right one.
  const std::string after_block = words + " | 250 | X";
  ASSERT_EQ(Delimited(this->text()), Delimited(after_block));

  // Second run: no marker is left; a bookmark set takes the words with the same settings.
  document.Bookmarks()->Add(
      "AMT", *document.Range(Find(after_block, "250").start, Find(after_block, "250").end));
  document.Bookmarks()->Add(
      "AMT_1", *document.Range(Find(after_block, "X").start, Find(after_block, "X").end));
  document.Bookmarks()->Item("AMT")->Select();
  this->Run(*converter);

  // With the defaults instead of the stored UNIT1 and KCASE, the partner would read " RS.  TWO
  // HUNDRED FIFTY  ONLY".
  EXPECT_EQ(Delimited(this->text()), Delimited(words + " | 250 | " + words));
}

TYPED_TEST(RunTest, ShowsTheParameterAndMarkerWarningsInTheirOrder) {
  this->Open(WithSelection("!@#Rs,Paise,UPPER,X,!@# 250 !@#", "250"));
  auto converter = this->template New<typename TestFixture::Object>();

  this->Run(*converter);

  // The words replace the stretch from the first marker to the end of the second.
  EXPECT_EQ(Delimited(this->text()), Delimited("Rs TWO HUNDRED FIFTY  ONLY 250 !@#"));
  // The warning about the fourth parameter precedes the one about the third marker. Neither stops
  // the run: the first three parameters apply and the words are written.
  const std::vector<std::string> expected = {std::string(kMoreThanThreeParametersMessage),
                                             std::string(kMoreThanTwoMarkersMessage)};
  EXPECT_EQ(this->box_->prompts(), expected);
}

TYPED_TEST(RunTest, WritesTheUnitAndOnlyAloneForNoAmount) {
  // Neither text begins with a number, so there is no amount to spell out, which is not treated as
  // an error.
  const std::string cases[] = {"", "Rs. 500"};
  for (const auto& selected : cases) {
    SCOPED_TRACE(Delimited(selected));
    // For the empty text this gives an insertion point at position 0, ahead of the marker; "Rs.
    // 500" is selected at the end of the text.
    this->Open(WithSelection("Pay !@# now " + selected, selected));
    auto converter = this->template New<typename TestFixture::Object>();

    this->Run(*converter);

    EXPECT_EQ(Delimited(this->text()), Delimited("Pay  RS.    ONLY now " + selected));
    this->Close();
  }
}

TYPED_TEST(RunTest, ReportsTheEngineErrorForANegativeAmount) {
  this->Open(WithSelection("!@# -5", "-5"));
  auto converter = this->template New<typename TestFixture::Object>();

  this->Run(*converter);

  // The report is added behind the selection, and the marker stays because the conversion fails
  // before it is replaced.
  EXPECT_EQ(Delimited(this->text()),
            Delimited("!@# -5..ERROR...BEGIN...The amount is negative: only amounts of zero or "
                      "more can be written in words"));
  EXPECT_TRUE(this->box_->records().empty());
}

TYPED_TEST(RunTest, ReportsAnUnsetWorkbookWhereAVariableIsFirstNeeded) {
  // The first text has no parameters, so the workbook is first needed to read the settings; the
  // second needs it to store UNIT1 from the block. Both end in the same report with the marker
  // left in place.
  const std::string cases[] = {"!@# 250", "!@#Rs,!@# 250"};
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    this->Open(WithSelection(text, "250"));
    auto converter = this->template New<typename TestFixture::Object>();
    converter->putref_this_wkbook(nullptr);

    this->Run(*converter);

    EXPECT_EQ(Delimited(this->text()),
              Delimited(text + "..ERROR...BEGIN...Object variable or With block variable not set"));
    EXPECT_TRUE(this->box_->records().empty());
    this->Close();
  }
}

TYPED_TEST(RunTest, ReportsAFailingMemberReachedThroughTheInterface) {
  this->Open(WithSelection("!@# 250", "250"));
  auto converter = std::make_shared<FaultyConverter<typename TestFixture::Object>>(
      this->application_cache_, TestMachine());
  converter->putref_REGFUNS(NewFixedGate(0));
  converter->putref_this_wkbook(this->document_);
  converter->fail_CHK_BKMRK = true;

  this->Run(*converter);

  // The marker was found, but the failure came before anything was written at it.
  EXPECT_EQ(Delimited(this->text()), Delimited("!@# 250..ERROR...BEGIN...injected fault"));
}

TYPED_TEST(RunTest, KeepsWhatWasWrittenBeforeAFailure) {
  const std::string text = "!@#Rs,Paise,PROPER,!@# figures 250 words W1";
  DocumentData data = WithSelection(text, "250");
  data.bookmarks = {BookmarkOver("AMT", text, "250"), BookmarkOver("AMT_1", text, "W1")};
  this->Open(data);
  auto converter = std::make_shared<FaultyConverter<typename TestFixture::Object>>(
      this->application_cache_, TestMachine());
  converter->putref_REGFUNS(NewFixedGate(0));
  converter->putref_this_wkbook(this->document_);
  converter->fail_FXBKMRK = true;

  this->Run(*converter);

  // The block was replaced and the figures selected again; the report follows them.
  EXPECT_EQ(Delimited(this->text()),
            Delimited("Rs Two Hundred Fifty  Only figures 250..ERROR...BEGIN...injected fault "
                      "words W1"));
  EXPECT_EQ(this->document_->Data().variables.size(), 3U);
}

TYPED_TEST(RunTest, PassesAnErrorOfTheErrorReportToTheCaller) {
  // No document is open: the run fails reading the selection, and so does its report.
  auto converter = this->template New<typename TestFixture::Object>();

  // The report is written at the selection, so it needs an open document just as the run does. Its
  // own error is not turned into another report and reaches the caller.
  EXPECT_TRUE(vb::testing::RaisesError([&] { this->Run(*converter); }, 4248,
                                       "This command is not available because no document is "
                                       "open."));
}

TYPED_TEST(RunTest, ClearedDocumentGoesBackToTheDefaults) {
  DocumentData data = WithSelection("!@# 250", "250");
  data.variables = {{"A", "1"}, {"UNIT1", "Rs"}, {"KCASE", "lower"}};
  this->Open(data);
  auto converter = this->template New<typename TestFixture::Object>();

  // This deletes the unrelated variable "A" too, not just the settings of the converter.
  converter->test();
  EXPECT_TRUE(this->document_->Data().variables.empty());
  for (const char* name : {"A", "UNIT1", "UNIT2", "KCASE"}) {
    EXPECT_EQ(converter->V_EXISTS(name), 0) << name;
  }

  this->Run(*converter);
  // With "Rs" and "lower" still stored the words would be "Rs two hundred fifty  only".
  EXPECT_EQ(Delimited(this->text()), Delimited(" RS.  TWO HUNDRED FIFTY  ONLY 250"));
}

TYPED_TEST(RunTest, RefusedSystemShowsOnlyTheRefusalAndLeavesTheDocument) {
  DocumentData data = WithSelection("!@#Rs,Paise,PROPER,!@# 250", "250");
  this->Open(data);
  auto converter = this->template New<typename TestFixture::Object>();
  // The gate value 3 is refused, where the 0 that New supplies is allowed. The refusal comes
  // before the block is handled, so no parameter is stored and no text replaced.
  converter->putref_REGFUNS(NewFixedGate(3));
  // No variable may be read either: an unset this_wkbook would fail if one were.
  converter->putref_this_wkbook(nullptr);

  this->Run(*converter);

  EXPECT_EQ(this->document_->Data(), data);
  EXPECT_EQ(this->box_->prompts(), std::vector<std::string>{std::string(kInvalidOsMessage)});
}

TYPED_TEST(RunTest, GateFailuresGoToTheCaller) {
  const DocumentData data = WithSelection("!@# 250", "250");
  this->Open(data);
  auto converter = this->template New<typename TestFixture::Object>();

  // A gate that cannot read the system.
  converter->putref_REGFUNS(NewFailingGate(vb::testing::InjectedError(424, "Object required")));
  EXPECT_TRUE(vb::testing::RaisesError([&] { this->Run(*converter); }, 424, "Object required"));

  // No gate, and no gate class to create one from.
  automation::RevokeClassFactory(automation::kOsGuardProgId);
  converter->putref_REGFUNS(nullptr);
  EXPECT_TRUE(vb::testing::RaisesError([&] { this->Run(*converter); }, 429,
                                       "ActiveX component can't create object"));

  EXPECT_EQ(this->document_->Data(), data);
  EXPECT_TRUE(this->box_->records().empty());
}

TYPED_TEST(RunTest, CreatesTheGateByItsClassOnFirstUseAndKeepsIt) {
  int created = 0;
  automation::RegisterClassFactory({.prog_id = automation::kOsGuardProgId,
                                    .class_id = "{gate}",
                                    .default_interface = "_OS_GUARD",
                                    .type_library = "Proj_REGFUNS_1",
                                    .interface_id = "{gate-I}",
                                    .type_library_id = "{gate-T}"},
                                   [&created](const automation::Machine&) {
                                     ++created;
                                     return std::shared_ptr<automation::Object>(NewFixedGate(0));
                                   });
  this->Open(WithSelection("!@# 250", "250"));
  auto converter = this->template New<typename TestFixture::Object>();
  converter->putref_REGFUNS(nullptr);

  this->Run(*converter);
  const auto gate = converter->get_REGFUNS();
  this->Run(*converter);

  EXPECT_EQ(created, 1);
  EXPECT_NE(gate, nullptr);
  EXPECT_EQ(converter->get_REGFUNS(), gate);
  automation::RevokeClassFactory(automation::kOsGuardProgId);
}

TYPED_TEST(RunTest, SkipsTheCommasOfAValidDigitGroupingOnly) {
  struct Case {
    std::string selected, words;
  };
  // A comma is skipped when exactly three digits follow it, so "1,234.50" is read as 1234.50.
  // Otherwise the number ends at the comma: "12,50" gives 12, with two digits behind it, and
  // "1,2345" gives 1, with four. The rest of the selection is then ignored without an error, and
  // the figures in the document keep their form.
  const Case cases[] = {
      {"1,234.50", "ONE THOUSAND TWO HUNDRED THIRTY FOUR AND  Paise  FIFTY  ONLY"},
      {"12,50", "TWELVE  ONLY"},
      {"1,2345", "ONE  ONLY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    this->Open(WithSelection("!@# " + c.selected, c.selected));
    auto converter = this->template New<typename TestFixture::Object>();

    this->Run(*converter);

    EXPECT_EQ(Delimited(this->text()), Delimited(" RS.  " + c.words + " " + c.selected));
    this->Close();
  }
}

}  // namespace
}  // namespace converter::testing
