// The main text keeps its index in step with every edit and bookmark marker it writes, so
// the body is walked only once. Each story runs its steps twice over the same XML: on one
// main text kept throughout, and on a main text made afresh for every step. After each step
// both have written the same XML, and the kept one reads the text, the bookmarks and the
// highest id exactly as a fresh walk of its XML does.
#include "host/docx/main_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "host/docx/docx_fixture.h"
#include "host/docx/xml_part.h"
#include "host/memory/code_points.h"
#include "vb/error.h"
#include "vb/error_testing.h"

namespace docx {
namespace {

using host::memory::DecodeUtf8;

// One step: an edit, or a bookmark's markers removed or written.
struct Step {
  enum class Kind { kEdit, kRemove, kPlace };
  Kind kind = Kind::kEdit;
  std::int32_t start = 0;
  std::int32_t end = 0;
  std::u32string text;  // of an edit
  std::string name;     // of a bookmark
  std::string id;
};

Step Edit(std::int32_t start, std::int32_t end, std::u32string text) {
  return {Step::Kind::kEdit, start, end, std::move(text), "", ""};
}
Step Remove(std::string name) { return {Step::Kind::kRemove, 0, 0, U"", std::move(name), ""}; }
Step Place(std::string id, std::string name, std::int32_t start, std::int32_t end) {
  return {Step::Kind::kPlace, start, end, U"", std::move(name), std::move(id)};
}

// Takes the step; answers the description of the error it raised, empty when none.
std::string Take(MainText& text, const Step& step) {
  try {
    switch (step.kind) {
      case Step::Kind::kEdit:
        text.Replace(step.start, step.end, step.text);
        break;
      case Step::Kind::kRemove:
        text.RemoveBookmark(step.name);
        break;
      case Step::Kind::kPlace:
        text.PlaceBookmark(step.id, step.name, step.start, step.end);
        break;
    }
  } catch (const vb::Error& error) {
    return error.description();
  }
  return {};
}

// What the main text reads: its text, its bookmarks and the highest id.
std::string Reading(const MainText& text) {
  std::string reading = "«" + text.Text() + "»";
  for (const MarkedBookmark& bookmark : text.Bookmarks()) {
    reading += " " + bookmark.name + "#" + bookmark.id + "@" + std::to_string(bookmark.start) +
               "-" + std::to_string(bookmark.end);
  }
  return reading + " highest " + std::to_string(text.HighestBookmarkId());
}

// Runs `count` steps, each made by `next` from the kept main text, over a main document part
// whose body is `body`, as the file comment says.
void ExpectInStep(const std::string& body, std::size_t count,
                  const std::function<Step(const MainText&)>& next) {
  pugi::xml_document kept_xml;
  pugi::xml_document fresh_xml;
  ParsePart("kept", testing::DocumentXml(body), kept_xml);
  ParsePart("fresh", testing::DocumentXml(body), fresh_xml);
  MainText kept(kept_xml, "kept");
  for (std::size_t i = 0; i < count; ++i) {
    const Step step = next(kept);
    SCOPED_TRACE("step " + std::to_string(i + 1));
    const std::string kept_error = Take(kept, step);
    MainText fresh(fresh_xml, "fresh");
    EXPECT_EQ(kept_error, Take(fresh, step));
    ASSERT_EQ(SerializePart(kept_xml), SerializePart(fresh_xml));

    const MainText walked(kept_xml, "walked");
    ASSERT_EQ(Reading(kept), Reading(walked));
    const std::vector<MarkedBookmark> kept_bookmarks = kept.Bookmarks();
    const std::vector<MarkedBookmark> walked_bookmarks = walked.Bookmarks();
    for (std::size_t b = 0; b < kept_bookmarks.size(); ++b) {
      EXPECT_TRUE(kept_bookmarks[b].start_marker == walked_bookmarks[b].start_marker);
      EXPECT_TRUE(kept_bookmarks[b].end_marker == walked_bookmarks[b].end_marker);
    }
  }
}

void ExpectInStep(const std::string& body, const std::vector<Step>& steps) {
  std::size_t taken = 0;
  ExpectInStep(body, steps.size(), [&](const MainText&) { return steps[taken++]; });
}

std::string TextRun(const std::string& text, const std::string& properties = "") {
  return "<w:r>" + properties + "<w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

constexpr char kBold[] = "<w:rPr><w:b/></w:rPr>";
constexpr char kItalic[] = "<w:rPr><w:i/></w:rPr>";

// "Pay !@#Rs,1234.50\rtwo\r\rlast": AMT over 10..17 inside the first paragraph, P from the
// second paragraph's start (a marker between paragraphs) to the empty third paragraph's,
// TAIL behind the last paragraph, which holds a section's properties.
const std::string kLetter =
    "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>" + TextRun("Pay !@", kBold) +
    TextRun("#Rs,", kItalic) + "<w:bookmarkStart w:id=\"4\" w:name=\"AMT\"/>" + TextRun("1234.50") +
    "<w:bookmarkEnd w:id=\"4\"/></w:p><w:bookmarkStart w:id=\"5\" w:name=\"P\"/><w:p>" +
    TextRun("two") +
    "</w:p><w:bookmarkEnd w:id=\"5\"/><w:p><w:pPr><w:rPr><w:i/></w:rPr></w:pPr></w:p><w:p>" +
    "<w:pPr><w:sectPr/></w:pPr>" + TextRun("last") +
    "</w:p><w:bookmarkStart w:id=\"6\" w:name=\"TAIL\"/><w:bookmarkEnd w:id=\"6\"/><w:sectPr/>";

// "a₹\rb\r\a\r\a\alink7resinssdt\rऊपर end": a table of two cells, the first with two
// paragraphs, the second empty; then a paragraph of a hyperlink, a simple and a complex
// field, an insertion and a content control; then one of text in Devanagari.
const std::string kForm =
    "<w:tbl><w:tr><w:tc><w:p>" + TextRun("a₹") + "</w:p><w:p>" + TextRun("b") +
    "</w:p></w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl><w:p><w:hyperlink r:id=\"rId1\">" +
    TextRun("link", kBold) + "</w:hyperlink><w:fldSimple w:instr=\" PAGE \">" + TextRun("7") +
    "</w:fldSimple><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> X "
    "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" +
    TextRun("res") +
    "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r><w:ins w:id=\"9\" w:author=\"a\">" +
    TextRun("ins") + "</w:ins><w:sdt><w:sdtContent>" + TextRun("sdt") +
    "</w:sdtContent></w:sdt></w:p><w:p>" + TextRun("ऊपर end") + "</w:p>";

// "ab12c\rd7e": a complex field with the result "12" between "ab" and "c", whose
// instructions hold a field of their own; deleted text behind it; a simple field "7" inside
// a reviewer's insertion in the second paragraph, a content control showing its
// placeholder "e".
const std::string kFields =
    "<w:p>" + TextRun("ab") +
    "<w:r><w:fldChar w:fldCharType=\"begin\"/><w:instrText>IF </w:instrText></w:r>"
    "<w:r><w:fldChar w:fldCharType=\"begin\"/><w:instrText>PAGE</w:instrText>"
    "<w:fldChar w:fldCharType=\"separate\"/><w:t>9</w:t><w:fldChar w:fldCharType=\"end\"/></w:r>"
    "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" +
    TextRun("12", kBold) +
    "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r><w:del w:id=\"3\" w:author=\"R\"><w:r>"
    "<w:delText>x</w:delText></w:r></w:del>" +
    TextRun("c") + "</w:p><w:p>" + TextRun("d") +
    "<w:ins w:id=\"4\" w:author=\"R\"><w:fldSimple w:instr=\"NUMPAGES\">" + TextRun("7") +
    "</w:fldSimple></w:ins><w:sdt><w:sdtPr><w:showingPlcHdr/></w:sdtPr><w:sdtContent>" +
    TextRun("e") + "</w:sdtContent></w:sdt></w:p>";

// A complex field without a result.
const std::string kEmptyField =
    "<w:r><w:fldChar w:fldCharType=\"begin\"/><w:instrText>PAGE</w:instrText>"
    "<w:fldChar w:fldCharType=\"end\"/></w:r>";

TEST(MainTextIndex, FollowsEveryKindOfEditAsAFreshWalkReadsIt) {
  struct Case {
    const char* story;
    const std::string& body;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"a marker over two runs replaced by words",
       kLetter,
       {Edit(4, 7, U"ONE  ONLY"), Edit(4, 13, U"")}},
      {"insertions at the start, at paragraph starts and ends, in an empty paragraph, at the end",
       kLetter,
       {Edit(0, 0, U"A"), Edit(19, 19, U"B"), Edit(18, 18, U"C"), Edit(24, 24, U"D"),
        Edit(26, 26, U"E"), Edit(32, 32, U"F")}},
      {"insertions at markers: beside a bookmark's start, between paragraphs, behind the last",
       kLetter,
       {Edit(10, 10, U"x"), Edit(18, 18, U"y"), Edit(19, 19, U"z"), Edit(23, 23, U"w"),
        Edit(30, 30, U"v")}},
      {"paragraph ends removed: one, several, into the last paragraph, everything",
       kLetter,
       {Edit(15, 20, U"-"), Edit(5, 17, U""), Edit(3, 9, U"+"), Edit(0, 6, U"")}},
      {"paragraph ends written: in a paragraph, in an empty one, in the last one, alone",
       kLetter,
       {Edit(2, 2, U"x\ry\r\rz"), Edit(27, 27, U"\r"), Edit(29, 29, U"q\r"),
        Edit(33, 34, U"\r\r")}},
      {"tabs and breaks, and an edit across them",
       kLetter,
       {Edit(1, 3, U"a\tb\vc\fd\ne"), Edit(2, 8, U"-")}},
      {"bookmarks written again after edits, and edits after them",
       kLetter,
       {Edit(10, 17, U"ONE THOUSAND"), Remove("AMT"), Place("4", "AMT", 10, 22), Edit(10, 10, U"<"),
        Edit(23, 23, U">"), Remove("P"), Place("5", "P", 24, 24), Edit(24, 24, U"!"),
        Place("7", "NEW", 0, 35), Edit(0, 35, U"all")}},
      {"a table: cell paragraphs split and joined, edits the file cannot take",
       kForm,
       {Edit(1, 1, U"x\ry"), Edit(0, 4, U"q"), Edit(2, 5, U"X"), Edit(1, 2, U""), Edit(4, 4, U"X"),
        Edit(5, 5, U"X"), Edit(2, 2, U"in cell\r")}},
      {"a hyperlink, fields, an insertion and a content control",
       kForm,
       {Edit(9, 9, U"\r"), Edit(11, 14, U"L"), Edit(13, 13, U"\r7\r"), Edit(17, 19, U"R"),
        Edit(19, 25, U"i\rs"), Edit(10, 27, U"")}},
      {"code points, not bytes, and the text of a character XML cannot hold",
       kForm,
       {Edit(1, 2, U"₹₹"), Edit(26, 28, U"ऊ"), Edit(3, 3, U"a\x07")}},
      {"fields removed whole, edited inside, refused in part; text where text was removed",
       kFields,
       {Edit(2, 4, U""), Edit(2, 2, U"W"), Edit(1, 3, U"-"), Edit(0, 6, U"Q"), Edit(3, 4, U"")}},
      {"a field's result edited from inside, then around; insertions at its edges",
       kFields,
       {Edit(3, 3, U"+"), Edit(2, 2, U"<"), Edit(6, 6, U">"), Edit(3, 5, U"13"), Edit(3, 6, U""),
        Edit(2, 7, U"Z"), Edit(5, 5, U"\r"), Edit(6, 7, U"N"), Edit(8, 9, U"E")}},
      {"fields with empty results beside a stretch and inside a field that goes",
       "<w:p>" + TextRun("ab") + kEmptyField + "</w:p><w:p>" +
           "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>X</w:instrText>"
           "</w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" +
           kEmptyField + TextRun("12") + kEmptyField +
           "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>" + TextRun("c") + "</w:p>",
       {Edit(2, 5, U"W"), Edit(3, 3, U"+"), Edit(1, 4, U""), Edit(1, 1, U"Q"), Edit(0, 2, U"")}},
      {"a field with an empty result where words are written over a paragraph end behind it",
       "<w:p>" + TextRun("ab") + kEmptyField + "</w:p><w:p>" + TextRun("Xcd") + "</w:p>",
       {Edit(2, 3, U"WORDS"), Edit(6, 8, U"Z"), Edit(6, 6, U"Q"), Edit(5, 9, U"")}},
      {"a paragraph nested in a content control inside a paragraph",
       "<w:p>" + TextRun("out") + "<w:sdt><w:sdtContent><w:p>" + TextRun("in") +
           "</w:p></w:sdtContent></w:sdt>" + TextRun("tail") + "</w:p><w:p/>",
       {Edit(1, 1, U"\r"), Edit(5, 5, U"\r"), Edit(8, 8, U"\r"), Edit(2, 6, U"")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    ExpectInStep(c.body, c.steps);
  }
}

TEST(MainTextIndex, FollowsALongRunOfEditsAndBookmarks) {
  // Edits of up to five characters over up to six, and bookmarks written again as saving
  // writes them (their markers removed, then written), at places drawn from a fixed seed.
  std::mt19937 random(20240611);
  const auto draw = [&](std::int32_t low, std::int32_t high) {
    return std::uniform_int_distribution<std::int32_t>(low, high)(random);
  };
  const std::u32string letters = U"ab₹ \r\t\v\f";
  std::vector<Step> placing;  // the second half of a bookmark written again
  ExpectInStep(kLetter + kForm + kFields, 600, [&](const MainText& kept) {
    if (!placing.empty()) {
      const Step step = placing.back();
      placing.pop_back();
      return step;
    }
    const auto length = static_cast<std::int32_t>(DecodeUtf8(kept.Text()).size());
    const std::int32_t start = draw(0, length);
    const std::int32_t end = std::min(length, start + draw(0, 6));
    if (draw(0, 5) == 0) {
      const std::string number = std::to_string(draw(1, 3));
      placing.push_back(Place("3" + number, "B" + number, start, end));
      return Remove("B" + number);
    }
    std::u32string text;
    for (std::int32_t n = draw(0, 5); n > 0; --n) {
      text +=
          letters[static_cast<std::size_t>(draw(0, static_cast<std::int32_t>(letters.size()) - 1))];
    }
    return Edit(start, end, text);
  });
}

TEST(MainTextIndex, ParagraphEndOutsideAParagraphIsRefusedAndNothingChanges) {
  // A malformed body whose first run stands outside any paragraph.
  pugi::xml_document xml;
  ParsePart("loose", testing::DocumentXml(TextRun("loose") + "<w:p>" + TextRun("p") + "</w:p>"),
            xml);
  MainText text(xml, "loose");
  EXPECT_TRUE(vb::testing::RaisesError(
      [&] { text.Replace(2, 3, U"o\ro"); }, 5,
      "Cannot save the document: a paragraph end cannot be written outside a paragraph"));
  EXPECT_EQ(text.Text(), "loosep");
  EXPECT_EQ(MainText(xml, "walked").Text(), "loosep");
}

TEST(MainTextIndex, ParagraphEndInsideASimpleFieldIsRefusedAndTheFieldStaysWhole) {
  pugi::xml_document xml;
  ParsePart("field",
            testing::DocumentXml("<w:p><w:fldSimple w:instr=\" NUMPAGES \">" + TextRun("12") +
                                 "</w:fldSimple>" + TextRun("!@#") + "</w:p>"),
            xml);
  MainText text(xml, "field");
  EXPECT_TRUE(vb::testing::RaisesError(
      [&] { text.Replace(1, 1, U"\r"); }, 5,
      "Cannot save the document: a paragraph end cannot be written inside the result of a field"));
  EXPECT_EQ(text.Text(), "12!@#");
  EXPECT_EQ(MainText(xml, "walked").Text(), "12!@#");
  // The field is still one, and an edit over it removes it whole.
  text.Replace(0, 3, U"0");
  EXPECT_EQ(text.Text(), "0@#");
  EXPECT_EQ(MainText(xml, "walked").Text(), "0@#");
  EXPECT_TRUE(xml.select_nodes("//*[local-name()='fldSimple']").empty());
}

}  // namespace
}  // namespace docx
