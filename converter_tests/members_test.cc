// The members of both converter classes called directly: Check_params and SPLIT_PARAMS
// (the parameter block), CHK_BKMRK and FXBKMRK (bookmark placement), V_EXISTS and test (the
// document variables).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "converter/messages.h"
#include "converter_tests/converter_testing.h"
#include "vb/error_testing.h"

namespace converter::testing {
namespace {

using host::memory::BookmarkData;
using host::memory::DocumentData;
using host::memory::VariableData;

// A converter class with the place its last Check_params found in view.
template <class Class>
class WithMarkedPlace : public Class {
 public:
  using Class::Class;

  // MARK_RNG is null until a Check_params call has found a marker; "(none)" shows that state, so
  // it cannot be mistaken for a range with an empty text.
  std::string marked_text() const { return this->MARK_RNG ? this->MARK_RNG->Text() : "(none)"; }
};

template <class C>
class MembersTest : public DocumentTest {
 protected:
  using Object = WithMarkedPlace<typename C::Class>;
  // Call it after Open: New hands document_ to the converter as its this_wkbook, and that pointer
  // is null while no document is open.
  std::shared_ptr<Object> NewConverter() { return this->template New<Object>(); }
};
TYPED_TEST_SUITE(MembersTest, ConverterClasses);

TYPED_TEST(MembersTest, CheckParamsCountsMarkersAndMarksThePlace) {
  // The result is the number of markers less one: none gives -1, one gives 0 and the four of the
  // last case give 3. With one marker the place is that marker alone; with more it runs from the
  // start of the first to the end of the second.
  struct Case {
    std::string text;
    int result;
    std::string marked;
    std::vector<VariableData> variables;
    std::vector<std::string> prompts;
  };
  const Case cases[] = {
      {"no marker", -1, "(none)", {}, {}},
      {"a !@# b", 0, "!@#", {}, {}},
      {"a !@#Rs,!@# b", 1, "!@#Rs,!@#", {{"UNIT1", "Rs"}}, {}},
      {"!@#!@#", 1, "!@#!@#", {}, {}},
      {"!@#Rs,Paise,UPPER,X,!@#b!@#c!@#",
       3,
       "!@#Rs,Paise,UPPER,X,!@#",
       {{"UNIT1", "Rs"}, {"UNIT2", "Paise"}, {"KCASE", "UPPER"}},
       {std::string(kMoreThanThreeParametersMessage), std::string(kMoreThanTwoMarkersMessage)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A new box for each case keeps earlier prompts out of the comparison. The scoped box must
    // install this same object, since the expectations read box_.
    this->box_ = std::make_shared<vb::ScriptedMessageBox>();
    vb::ScopedMessageBox box(this->box_);
    this->Open(WithSelection(c.text, ""));
    auto converter = this->NewConverter();

    // Twice on the unchanged document: the same result and the same place.
    for (int call = 0; call < 2; ++call) {
      EXPECT_EQ(converter->Check_params(), c.result);
      EXPECT_EQ(Delimited(converter->marked_text()), Delimited(c.marked));
    }
    EXPECT_EQ(this->document_->Data().text, c.text);
    EXPECT_EQ(this->document_->Data().variables, c.variables);
    // Both calls show their warnings, so the prompts of the case are expected twice: four for the
    // last case. The variables do not double, as the second call sets the same names again.
    std::vector<std::string> prompts = c.prompts;
    prompts.insert(prompts.end(), c.prompts.begin(), c.prompts.end());
    EXPECT_EQ(this->box_->prompts(), prompts);
    // Open overwrites document_, so without this the document of the case would stay open in the
    // application.
    this->Close();
  }
}

TYPED_TEST(MembersTest, CheckParamsKeepsTheOldPlaceWhenNoMarkerIsLeft) {
  this->Open(WithSelection("x !@# y", ""));
  auto converter = this->NewConverter();
  ASSERT_EQ(converter->Check_params(), 0);
  // Positions 2 to 5 hold the marker. MARK_RNG covers the same stretch and follows the edit, so it
  // reads "mark" below: the failed search returns -1 but leaves the old range set.
  this->document_->Range(2, 5)->Select();
  this->document_->Selection()->SetText("mark");

  EXPECT_EQ(converter->Check_params(), -1);
  EXPECT_EQ(Delimited(converter->marked_text()), Delimited("mark"));
}

TYPED_TEST(MembersTest, CheckParamsSearchesTheActiveDocumentAndStoresInTheWorkbook) {
  auto workbook = host::memory::NewMemoryDocument(WithSelection("settings only", ""));
  // Opened first, so that the document opened after it becomes the active one, where the marker
  // search looks.
  this->TestApplication().Open(workbook);
  this->Open(WithSelection("!@#Rs,!@#", ""));
  auto converter = this->NewConverter();
  // Replaces the active document that New has set, so that the place searched and the place of the
  // variables differ.
  converter->putref_this_wkbook(workbook);

  EXPECT_EQ(converter->Check_params(), 1);

  EXPECT_EQ(workbook->Data().variables, (std::vector<VariableData>{{"UNIT1", "Rs"}}));
  EXPECT_TRUE(this->document_->Data().variables.empty());
  // TearDown closes document_ alone, so the second document is closed here.
  this->TestApplication().Close(*workbook);
}

TYPED_TEST(MembersTest, SplitParamsStoresUntrimmedParametersUpToThree) {
  // A parameter counts once a comma closes it: "Rs,Paise,UPPER" leaves KCASE at "k", and a fourth
  // value warns as "X," but not as "X". A blank parameter leaves its variable as it was yet takes
  // up its position, so ",,PROPER," sets KCASE. Spaces are lost before the first parameter but
  // kept around the others: " Rs , Paise ," gives "Rs " and " Paise ".
  struct Case {
    std::string block;
    std::string unit1, unit2, kcase;
    bool warned;
  };
  // Every document starts with UNIT1 "u1", UNIT2 "u2", KCASE "k".
  const Case cases[] = {
      {"Rs,Paise,UPPER,", "Rs", "Paise", "UPPER", false},
      {" Rs , Paise , lower , ", "Rs ", " Paise ", " lower ", false},
      {",,PROPER,", "u1", "u2", "PROPER", false},
      {"   , x ,", "u1", " x ", "k", false},
      {"Rs,Paise,UPPER", "Rs", "Paise", "k", false},
      {"Rs,Paise,UPPER,X,", "Rs", "Paise", "UPPER", true},
      {"Rs,Paise,UPPER,X", "Rs", "Paise", "UPPER", false},
      {"", "u1", "u2", "k", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Delimited(c.block));
    this->box_ = std::make_shared<vb::ScriptedMessageBox>();
    vb::ScopedMessageBox box(this->box_);
    DocumentData data = WithSelection("doc", "");
    data.variables = {{"UNIT1", "u1"}, {"UNIT2", "u2"}, {"KCASE", "k"}};
    this->Open(data);

    this->NewConverter()->SPLIT_PARAMS(c.block);

    // The values change in place; no variable is created.
    const std::vector<VariableData> expected = {
        {"UNIT1", c.unit1}, {"UNIT2", c.unit2}, {"KCASE", c.kcase}};
    EXPECT_EQ(this->document_->Data().variables, expected);
    const std::vector<std::string> warning = {std::string(kMoreThanThreeParametersMessage)};
    EXPECT_EQ(this->box_->prompts(), c.warned ? warning : std::vector<std::string>{});
    this->Close();
  }
}

TYPED_TEST(MembersTest, SplitParamsCountsItsPositionsInCharacters) {
  const auto repeated = [](const std::string& text, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += text;
    return out;
  };
  // The position of a comma must fit a 16-bit Integer, at most 32,767. After 32,766 characters the
  // comma stands at 32,767 and passes; one character more puts it at 32,768 and raises error 6.
  // The 11,000 euro signs are 33,000 bytes in UTF-8, so a count in bytes would overflow there.
  struct Case {
    std::string name, block, unit1;
    bool overflows;
  };
  // Every document starts with UNIT1 "u1".
  const Case cases[] = {
      {"11,000 euro signs", repeated("€", 11000) + ",", repeated("€", 11000), false},
      {"a comma at character 32,767", repeated("€", 32766) + ",", repeated("€", 32766), false},
      {"a comma at character 32,768", repeated("€", 32767) + ",", "u1", true},
      {"32,767 letters before the comma", std::string(32767, 'x') + ",", "u1", true},
      {"a stray byte is one character", repeated("\xff", 32766) + ",", repeated("\xff", 32766),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentData data = WithSelection("doc", "");
    data.variables = {{"UNIT1", "u1"}};
    this->Open(data);
    auto converter = this->NewConverter();

    if (c.overflows) {
      // The overflow comes before anything is stored, so UNIT1 must still be "u1" below.
      EXPECT_TRUE(
          vb::testing::RaisesError([&] { converter->SPLIT_PARAMS(c.block); }, 6, "Overflow"));
    } else {
      converter->SPLIT_PARAMS(c.block);
    }

    const std::vector<VariableData> expected = {{"UNIT1", c.unit1}};
    // A plain comparison keeps a failure from printing both values, which reach 98,298 bytes
    // (32,766 signs of three bytes).
    EXPECT_TRUE(this->document_->Data().variables == expected);
    this->Close();
  }
}

TYPED_TEST(MembersTest, VExistsFindsTheExactNameByIndex) {
  DocumentData data = WithSelection("doc", "");
  data.variables = {{"A", "1"}, {"UNIT1", "Rs"}, {"UNIT2", "Paise"}};
  this->Open(data);
  auto converter = this->NewConverter();

  // The result is the 1-based index in the collection, which leaves 0 to mean not found. Case and
  // trailing spaces count: "unit1" and "UNIT1 " both give 0.
  EXPECT_EQ(converter->V_EXISTS("UNIT2"), 3);
  EXPECT_EQ(converter->V_EXISTS("UNIT1"), 2);
  EXPECT_EQ(converter->V_EXISTS("unit1"), 0);
  EXPECT_EQ(converter->V_EXISTS("UNIT1 "), 0);
  EXPECT_EQ(this->document_->Data(), data);
}

TYPED_TEST(MembersTest, VariableMembersNeedTheWorkbook) {
  this->Open(WithSelection("doc", ""));
  auto converter = this->NewConverter();
  converter->putref_this_wkbook(nullptr);
  const char* const kNotSet = "Object variable or With block variable not set";

  EXPECT_TRUE(vb::testing::RaisesError([&] { converter->V_EXISTS("UNIT1"); }, 91, kNotSet));
  EXPECT_TRUE(vb::testing::RaisesError([&] { converter->test(); }, 91, kNotSet));
  EXPECT_TRUE(vb::testing::RaisesError([&] { converter->SPLIT_PARAMS("Rs,"); }, 91, kNotSet));
}

TYPED_TEST(MembersTest, BookmarkMembersMatchPartnersExactly) {
  // CHK_BKMRK gives 1 when the selection holds no bookmark, 2 when its first bookmark has no
  // partner and 0 when it has one. FXBKMRK gives -1 in the first state and otherwise the number of
  // partners written. A partner's name is the base's exact name, an underscore and an ending that
  // may be empty, so AMTX is no partner of AMT.
  struct Case {
    std::string name;
    std::vector<BookmarkData> bookmarks;  // over "250" (0 to 3) or "W" (4 to 5)
    int check, written;
  };
  const Case cases[] = {
      {"no bookmark in the selection", {{"AMT_1", 4, 5}}, 1, -1},
      {"a base without partners", {{"AMT", 0, 3}, {"AMTX", 4, 5}}, 2, 0},
      {"partners differ in case", {{"AMT_1", 4, 5}, {"amt", 0, 3}}, 2, 0},
      {"a partner named base and _ alone", {{"AMT", 0, 3}, {"AMT_", 4, 5}}, 0, 1},
      {"only the first bookmark of the selection is the base",
       {{"A", 0, 3}, {"B", 0, 3}, {"B_1", 4, 5}},
       2,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentData data = WithSelection("250 W", "250");
    data.bookmarks = c.bookmarks;
    this->Open(data);
    auto converter = this->NewConverter();

    EXPECT_EQ(converter->CHK_BKMRK(), c.check);
    EXPECT_EQ(this->document_->Data(), data);
    EXPECT_EQ(converter->FXBKMRK(), c.written);
    // A written partner changes the text, as the new object's empty WRDS replaces "W", so the data
    // is compared just when nothing was written.
    if (c.written < 1) {
      EXPECT_EQ(this->document_->Data(), data);
    }
    this->Close();
  }
}

// A partner that overlaps the base would have the words written over the figures: it is
// left alone with a message, and every other partner is written.
TYPED_TEST(MembersTest, PartnersOverlappingTheBaseAreLeftAlone) {
  // Ends are exclusive, so a partner starting at 3 is clear of the base, while one starting at 2
  // is not, even as an insertion point. In the last case AMT_1 and AMT_3 are emptied and AMT_2 is
  // skipped: "250 W X" becomes "250  " and the result is 2.
  struct Case {
    std::string name;
    std::vector<BookmarkData> partners;  // beside the base AMT over "250" (0 to 3) of "250 W X"
    int written;
    std::string text;               // afterwards, WRDS being "" (so a written partner empties)
    std::vector<std::string> left;  // the partners shown as left alone, in order
  };
  const Case cases[] = {
      {"the partner is the base's range", {{"AMT_1", 0, 3}}, 0, "250 W X", {"AMT_1"}},
      {"inside the base", {{"AMT_1", 1, 2}}, 0, "250 W X", {"AMT_1"}},
      {"around the base", {{"AMT_1", 0, 5}}, 0, "250 W X", {"AMT_1"}},
      {"sharing its last figure", {{"AMT_1", 2, 5}}, 0, "250 W X", {"AMT_1"}},
      {"an insertion point inside it", {{"AMT_1", 2, 2}}, 0, "250 W X", {"AMT_1"}},
      {"an insertion point at its end", {{"AMT_1", 3, 3}}, 1, "250 W X", {}},
      {"right behind it", {{"AMT_1", 4, 5}}, 1, "250  X", {}},
      {"one overlapping, two not",
       {{"AMT_1", 4, 5}, {"AMT_2", 1, 3}, {"AMT_3", 6, 7}},
       2,
       "250  ",
       {"AMT_2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    this->box_ = std::make_shared<vb::ScriptedMessageBox>();
    vb::ScopedMessageBox box(this->box_);
    DocumentData data = WithSelection("250 W X", "250");
    data.bookmarks = {{"AMT", 0, 3}};
    data.bookmarks.insert(data.bookmarks.end(), c.partners.begin(), c.partners.end());
    this->Open(data);
    auto converter = this->NewConverter();

    EXPECT_EQ(converter->FXBKMRK(), c.written);
    EXPECT_EQ(this->document_->Data().text, c.text);
    EXPECT_EQ(this->document_->Bookmarks()->Item("AMT")->Range()->Text(), "250");
    std::vector<std::string> prompts;
    for (const std::string& partner : c.left)
      prompts.push_back(PartnerOverlapsMessage(partner, "AMT"));
    EXPECT_EQ(this->box_->prompts(), prompts);
    this->Close();
  }
}

}  // namespace
}  // namespace converter::testing
