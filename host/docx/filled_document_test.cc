// What a document filled the way a run fills it holds in its XML: a partner or a marker
// holds the words and nothing else of what it held (fields, hyphens, symbols, note
// references, deleted text), the words take the formatting of the text they replace, they
// are nobody's tracked insertion, bookmarks that share an id or a name keep their markers, a
// bookmark placed again takes an id no other bookmark has, and a content control stops showing its
// placeholder. Every saved main part is read back by xmllint.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "host/docx/docx_document.h"
#include "host/docx/docx_fixture.h"
#include "vb/error_testing.h"
#include "vb/text_testing.h"

namespace docx {
namespace {

using host::memory::MemoryDocument;
using testing::MinimalDocx;
using testing::NewTestFolder;
using testing::ReadZip;
using testing::WriteZip;

// The checks find these words in the saved XML by the whole string, by its part "ONLY", and by a
// plain search of the part's bytes. So the text must hold no character that XML escapes, and no
// test body may contain "ONLY" of its own, or the counts below would pick up the wrong element.
constexpr char kWords[] = "ONE THOUSAND ONLY";

using vb::testing::Delimited;

// `properties` is a whole w:rPr element and goes ahead of w:t. Neither argument is escaped, so
// both must already be valid XML. Without xml:space="preserve" the blanks at the ends of texts
// such as "Pay " could be dropped, and the offsets and expected texts would no longer fit.
std::string TextRun(const std::string& text, const std::string& properties = "") {
  return "<w:r>" + properties + "<w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}
// Only the id ties a start to its End; the name stands on the start alone. That lets a case give
// two bookmarks one id, or one name under two ids.
std::string Start(const char* id, const char* name) {
  return std::string("<w:bookmarkStart w:id=\"") + id + "\" w:name=\"" + name + "\"/>";
}
std::string End(const char* id) { return std::string("<w:bookmarkEnd w:id=\"") + id + "\"/>"; }
// A complex field: its instructions, and its result in one run.
std::string Field(const std::string& instructions, const std::string& result) {
  // Begin, instructions, separator, result and end each take a run of their own, but only the
  // result counts as document text: Field("PAGE", "12") adds two characters.
  return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText "
         "xml:space=\"preserve\"> " +
         instructions + " </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" +
         TextRun(result) + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

// How the words are written: into a partner bookmark as its placement does, or at the
// document's first marker "!@#", which is deleted and the words inserted where it stood.
enum class Fill { kPartner, kMarker };

// The caller owns this and passes it in by reference, because FillAndSave must return void for its
// ASSERT_ macros to compile.
struct Filled {
  std::string text;        // the main text of the saved document, loaded again
  pugi::xml_document xml;  // its main part
  std::string part;        // the main part as saved
};

// Loads a package holding `body`, fills it, saves it, checks the saved main part with
// xmllint, and answers what it holds.
void FillAndSave(const std::string& body, Fill fill, Filled& filled,
                 const char* partner = "AMT_1") {
  const std::filesystem::path folder = NewTestFolder();
  WriteZip(folder / "in.docx", MinimalDocx(body));
  const auto document = LoadDocx(folder / "in.docx");
  if (fill == Fill::kPartner) {
    // The selection has to be made while the bookmark still exists, since its name finds nothing
    // once it is deleted. The selection then carries the place through SetText, after which it
    // covers the new words, and Add puts the bookmark back around exactly those.
    document->Bookmarks()->Item(partner)->Select();
    document->Bookmarks()->Item(partner)->Delete();
    document->Selection()->SetText(kWords);
    document->Bookmarks()->Add(partner, *document->Selection()->Range());
  } else {
    auto marker = document->Content();
    // A successful find moves `marker` from the whole content onto the match, which is what Select
    // takes next. A failed ASSERT_ leaves only this function: the calling test goes on with a
    // Filled that is still empty, so its own checks then fail too.
    ASSERT_TRUE(marker->FindExecute("!@#"));
    marker->Select();
    document->Selection()->Delete();
    // Deleting the marker leaves the selection as an empty place, so inserting after it puts the
    // words where the marker stood.
    document->Selection()->InsertAfter(kWords);
  }
  SaveDocx(folder / "out.docx", *document);
  filled.part = ReadZip(folder / "out.docx").at("word/document.xml");
  // The part is unpacked to a file of its own because xmllint is given a path. The path is
  // single-quoted for the shell, so the folder's name must not contain a single quote.
  testing::WriteFile(folder / "document.xml", filled.part);
  // With --noout xmllint prints only problems, and it exits with 0 when the part is well-formed. A
  // machine without xmllint on its path fails here as well.
  EXPECT_EQ(std::system(("xmllint --noout '" + (folder / "document.xml").string() + "'").c_str()),
            0);
  // pugixml's default options drop text made only of white space, so a run such as TextRun(" ")
  // has no text in `xml`. Check blanks against `text` or `part` instead.
  ASSERT_TRUE(filled.xml.load_string(filled.part.c_str()));
  // The text comes from the saved file and not from the document in memory, so it shows what the
  // save wrote and the loader can read back.
  filled.text = LoadDocx(folder / "out.docx")->Content()->Text();
}

// XPath numbers are doubles, hence the return type; counts are whole, so comparing them with
// EXPECT_EQ is exact. pugixml compares names with their prefix as plain text, so "w:" needs no
// namespace binding here.
double Count(const pugi::xml_document& xml, const std::string& xpath) {
  return pugi::xpath_query(("count(" + xpath + ")").c_str()).evaluate_number(xml);
}

// The properties of the run that holds the words, as written.
std::string WordsFormatting(const pugi::xml_document& xml) {
  // The comparison is with a w:t's entire text. Words split over two runs, or sharing a w:t with
  // other text, are therefore not found and give the message below instead of formatting.
  const pugi::xml_node run =
      xml.select_node((std::string("//w:r[w:t='") + kWords + "']").c_str()).node();
  // A run without w:rPr yields an empty string, because printing a null node writes nothing. The
  // raw format adds no indentation or line breaks, so the result can be compared directly with
  // constants such as kBoldRed.
  std::ostringstream properties;
  run.child("w:rPr").print(properties, "", pugi::format_raw);
  return run ? properties.str() : "(no run holds the words)";
}

TEST(FilledPartner, HoldsTheWordsAndNothingElseOfWhatItHeld) {
  struct Case {
    const char* story;
    std::string inside;  // what the partner holds
    std::string text;    // the whole text before
  };
  // The partners differ in what they hold besides plain text. In the last case the bookmark's
  // markers enclose the whole field although the text between them is just "12", so the field's
  // own runs have to go along with its result.
  const Case cases[] = {
      {"page-number fields, complex and simple",
       TextRun("(page ") + Field("PAGE", "1") + TextRun(" of ") +
           "<w:fldSimple w:instr=\" NUMPAGES \">" + TextRun("2") + "</w:fldSimple>" + TextRun(")"),
       "Pay (page 1 of 2) end."},
      {"a document variable's field with a formatted result",
       Field("DOCVARIABLE UNIT1 \\* MERGEFORMAT", "Rs"), "Pay Rs end."},
      {"hyphens, a symbol and a note reference",
       "<w:r><w:t>a</w:t><w:noBreakHyphen/><w:t>b</w:t><w:softHyphen/>"
       "<w:sym w:font=\"Symbol\" w:char=\"F0B7\"/><w:footnoteReference w:id=\"1\"/>"
       "<w:t>c</w:t></w:r>",
       "Pay abc end."},
      {"deleted text and an empty field between its characters",
       TextRun("a") +
           "<w:del w:id=\"8\" w:author=\"Reviewer\"><w:r><w:delText>old</w:delText></w:r></w:del>" +
           "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>PAGE</w:instrText>"
           "</w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>" +
           TextRun("b"),
       "Pay ab end."},
      {"a field's result alone, its start and end just outside", Field("PAGE", "12"),
       "Pay 12 end."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    Filled filled;
    const std::string body = "<w:p>" + TextRun("Pay ") + Start("1", "AMT_1") + c.inside + End("1") +
                             TextRun(" end.") + "</w:p>";
    FillAndSave(body, Fill::kPartner, filled);
    EXPECT_EQ(Delimited(filled.text), Delimited(std::string("Pay ") + kWords + " end."));
    // Element names are matched whole, so "del" does not cover "delText" and both are listed.
    // Nothing outside the partner uses these elements, which is why zero is the right count for
    // the entire part.
    for (const char* gone : {"fldChar", "instrText", "fldSimple", "noBreakHyphen", "softHyphen",
                             "sym", "footnoteReference", "del", "delText"}) {
      EXPECT_EQ(Count(filled.xml, std::string("//w:") + gone), 0) << gone << "\n" << filled.part;
    }
    // The fill deletes the bookmark and adds it again. Two starts would mean the old marker was
    // left behind, none that the new one was not written.
    EXPECT_EQ(Count(filled.xml, "//w:bookmarkStart[@w:name='AMT_1']"), 1);
  }
}

// Offsets count text characters only: "Page " is 0 to 5, the result "12" is 5 to 7, " of" is 7 to
// 10, the paragraph end is 10 to 11 and "tail" starts at 11.
TEST(FilledPartner, AFieldItHoldsOnlyPartOfIsRefusedAndNothingIsWritten) {
  // "Page 12 of": the field's result is "12".
  const std::string body = "<w:p>" + TextRun("Page ") + Field("PAGE", "12") + TextRun(" of") +
                           "</w:p><w:p>" + TextRun("tail") + "</w:p>";
  struct Case {
    const char* story;
    std::int32_t start, end;
    const char* refusal;  // empty when the edit is written
    const char* text;
  };
  // An end offset is exclusive. 3 to 6 covers "e 1" and 6 to 9 covers "2 o", so each cuts the
  // field at one edge. 6 to 7 covers just the "2", giving "1X" inside the field. 5 to 11 takes the
  // whole result, " of" and the paragraph end, so "X" and "tail" end up in one paragraph.
  const Case cases[] = {
      {"from before the field into its result", 3, 6,
       "Cannot save the document: an edit covers part of a field: where the field starts or "
       "ends, and not all of its result",
       ""},
      {"from its result to behind the field", 6, 9,
       "Cannot save the document: an edit covers part of a field: where the field starts or "
       "ends, and not all of its result",
       ""},
      {"inside its result: the field stays and holds the edit", 6, 7, "", "Page 1X of\rtail"},
      {"its whole result and a paragraph end behind it", 5, 11, "", "Page Xtail"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    const std::filesystem::path folder = NewTestFolder();
    WriteZip(folder / "in.docx", MinimalDocx(body));
    const std::string before = testing::ReadFile(folder / "in.docx");
    const auto document = LoadDocx(folder / "in.docx");
    // The edit itself goes through in memory in each case; a refusal comes only from SaveDocx,
    // when the edit has to be fitted to the XML.
    document->Range(c.start, c.end)->Select();
    document->Selection()->SetText("X");
    if (*c.refusal != '\0') {
      EXPECT_TRUE(vb::testing::RaisesError([&] { SaveDocx(folder / "out.docx", *document); }, 5,
                                           c.refusal));
      // A refused save must leave no output file, not even a partial one, and the package it was
      // loaded from must keep its bytes.
      EXPECT_FALSE(std::filesystem::exists(folder / "out.docx"));
      EXPECT_EQ(testing::ReadFile(folder / "in.docx"), before);
      continue;
    }
    SaveDocx(folder / "out.docx", *document);
    EXPECT_EQ(Delimited(LoadDocx(folder / "out.docx")->Content()->Text()), Delimited(c.text));
  }
}

TEST(FilledMarker, WordsGoOutsideTheFieldBesideTheMarker) {
  struct Case {
    const char* story;
    std::string body;
    const char* text;
  };
  // The third marker lies inside the field's result "1!@#". Deleting it leaves "1" there, and the
  // words must land behind the field's end, before the ".".
  const Case cases[] = {
      {"a marker right behind a field's result",
       "<w:p>" + TextRun("p.") + Field("PAGE", "1") + TextRun("!@#") + "</w:p>",
       "p.1ONE THOUSAND ONLY"},
      {"a marker right ahead of a field's result",
       "<w:p>" + TextRun("!@#") + Field("PAGE", "1") + TextRun(".") + "</w:p>",
       "ONE THOUSAND ONLY1."},
      {"a marker at the end of a field's result",
       "<w:p>" + TextRun("p.") + Field("PAGE", "1!@#") + TextRun(".") + "</w:p>",
       "p.1ONE THOUSAND ONLY."},
      {"a marker alone after a simple field",
       "<w:p><w:fldSimple w:instr=\" PAGE \">" + TextRun("1") + "</w:fldSimple></w:p><w:p>" +
           TextRun("!@#") + "</w:p>",
       "1\rONE THOUSAND ONLY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    Filled filled;
    FillAndSave(c.body, Fill::kMarker, filled);
    EXPECT_EQ(Delimited(filled.text), Delimited(c.text));
    // The field's result is what it was, and the words are in no field's result.
    EXPECT_EQ(Count(filled.xml, "//w:fldSimple//w:t[contains(., 'ONLY')]"), 0) << filled.part;
    // Byte positions are enough because a body here has at most one complex field, so the first
    // "separate" and the first "end" are its own. Text lying between the two would be in the
    // field's result. The simple field has neither, and the XPath check above covers it.
    const std::size_t words = filled.part.find(kWords);
    const std::size_t separate = filled.part.find("\"separate\"");
    const std::size_t end = filled.part.find("\"end\"");
    if (separate != std::string::npos) {
      EXPECT_TRUE(words < separate || words > end) << filled.part;
    }
  }
}

// These serve both as input and as the expected output, compared character by character, so the
// order of elements and the way they are written matter.
constexpr char kBoldRed[] = "<w:rPr><w:b/><w:color w:val=\"FF0000\"/><w:sz w:val=\"28\"/></w:rPr>";
constexpr char kItalic[] = "<w:rPr><w:i/></w:rPr>";

TEST(FilledFormatting, WordsTakeTheFormattingOfTheTextTheyReplace) {
  struct Case {
    const char* story;
    std::string body;
    Fill fill;
    const char* formatting;
  };
  // An empty expected formatting means that the run has no w:rPr at all. The marker split into
  // "!@" and "#" takes the italic of "!@". In the partner that starts with a field the first text
  // character is the result "1", so its italic counts and not the bare runs that carry the field's
  // markers.
  const Case cases[] = {
      {"a marker alone in a table cell",
       "<w:tbl><w:tr><w:tc><w:p>" + TextRun("!@#", kBoldRed) + "</w:p></w:tc></w:tr></w:tbl><w:p/>",
       Fill::kMarker, kBoldRed},
      {"a marker behind plain text",
       "<w:p>" + TextRun("Pay ") + TextRun("!@#", kBoldRed) + "</w:p>", Fill::kMarker, kBoldRed},
      {"a plain marker behind formatted text",
       "<w:p>" + TextRun("Pay ", kBoldRed) + TextRun("!@#") + TextRun(" now", kItalic) + "</w:p>",
       Fill::kMarker, ""},
      {"a marker over two runs takes its first character's",
       "<w:p>" + TextRun("Pay ") + TextRun("!@", kItalic) + TextRun("#", kBoldRed) + "</w:p>",
       Fill::kMarker, kItalic},
      {"a partner whose first character is formatted",
       "<w:p>" + TextRun("Pay ") + Start("1", "AMT_1") + TextRun("o", kBoldRed) +
           TextRun("ld words") + End("1") + "</w:p>",
       Fill::kPartner, kBoldRed},
      {"a partner that starts with a field",
       "<w:p>" + TextRun("Pay ") + Start("1", "AMT_1") +
           "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>PAGE</w:instrText>"
           "</w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" +
           TextRun("1", kItalic) + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>" +
           TextRun(" more") + End("1") + "</w:p>",
       Fill::kPartner, kItalic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    Filled filled;
    FillAndSave(c.body, c.fill, filled);
    EXPECT_EQ(WordsFormatting(filled.xml), c.formatting) << filled.part;
  }
}

TEST(FilledRevisions, WordsAreNobodysTrackedInsertionAndDeletedTextGoes) {
  const std::string ins =
      "<w:ins w:id=\"7\" w:author=\"Reviewer\" w:date=\"2024-01-01T00:00:00Z\">";
  struct Case {
    const char* story;
    std::string body;
    Fill fill;
    const char* text;
    double insertions;  // w:ins elements left, each holding the reviewer's text only
  };
  // The counts follow from where the words cut an insertion. In the middle of "Pay old now" they
  // split it in two, one part around "Pay " and one around " now". At its start only the part with
  // " paid" remains, and where the insertion held nothing but replaced text none is left.
  const Case cases[] = {
      {"a partner inside a reviewer's insertion",
       "<w:p>" + ins + TextRun("Pay ") + Start("1", "AMT_1") + TextRun("old") + End("1") +
           TextRun(" now") + "</w:ins></w:p>",
       Fill::kPartner, "Pay ONE THOUSAND ONLY now", 2},
      {"a marker at the start of a reviewer's insertion, in a hyperlink",
       "<w:p>" + ins + "<w:hyperlink w:anchor=\"x\">" + TextRun("!@#") + TextRun(" paid") +
           "</w:hyperlink></w:ins></w:p>",
       Fill::kMarker, "ONE THOUSAND ONLY paid", 1},
      {"a marker that is the whole insertion",
       "<w:p>" + TextRun("Pay ") + ins + TextRun("!@#") + "</w:ins></w:p>", Fill::kMarker,
       "Pay ONE THOUSAND ONLY", 0},
      {"a partner holding a deletion and an insertion",
       "<w:p>" + Start("1", "AMT_1") + TextRun("a") +
           "<w:del w:id=\"8\" "
           "w:author=\"Reviewer\"><w:r><w:delText>gone</w:delText></w:r></w:del>" +
           ins + TextRun("b") + "</w:ins>" + TextRun("c") + End("1") + "</w:p>",
       Fill::kPartner, "ONE THOUSAND ONLY", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    Filled filled;
    FillAndSave(c.body, c.fill, filled);
    EXPECT_EQ(Delimited(filled.text), Delimited(c.text));
    EXPECT_EQ(Count(filled.xml, "//w:ins//w:t[contains(., 'ONLY')]"), 0) << filled.part;
    EXPECT_EQ(Count(filled.xml, "//w:ins"), c.insertions) << filled.part;
    // Taking the words out of an insertion must not leave an empty w:ins shell behind.
    EXPECT_EQ(Count(filled.xml, "//w:ins[not(.//w:t)]"), 0) << filled.part;
    EXPECT_EQ(Count(filled.xml, "//w:del"), 0) << filled.part;
  }
}

TEST(FilledBookmarks, BookmarksSharingAnIdOrANameOrEndingBehindACellKeepTheirMarkers) {
  struct Case {
    const char* story;
    std::string body;
    const char* text;
    std::vector<std::string> xpaths_once;  // each finds exactly one element afterwards
    std::vector<std::string> bookmarks;    // name=text, as loaded again
  };
  // With two bookmarks named AMT_1 the fill takes the first; the second keeps its markers in the
  // XML, but a loaded document lists the name once. In the table's text each cell ends in "\r\a",
  // one more "\a" ends the row, and the empty last paragraph adds nothing.
  const Case cases[] = {
      {"another bookmark shares the partner's id",
       "<w:p>" + Start("5", "KEEP") + TextRun("keep") + End("5") + TextRun(" ") +
           Start("5", "AMT_1") + TextRun("old") + End("5") + "</w:p>",
       "keep ONE THOUSAND ONLY",
       {"//w:bookmarkStart[@w:name='KEEP']"},
       {"AMT_1=ONE THOUSAND ONLY", "KEEP=keep"}},
      {"a second bookmark of the partner's name",
       "<w:p>" + Start("1", "AMT_1") + TextRun("old") + End("1") + TextRun(" and ") +
           Start("2", "AMT_1") + TextRun("other") + End("2") + "</w:p>",
       "ONE THOUSAND ONLY and other",
       {"//w:bookmarkStart[@w:id='2'][@w:name='AMT_1']", "//w:bookmarkEnd[@w:id='2']"},
       {"AMT_1=ONE THOUSAND ONLY"}},
      {"a partner ending behind its cell's last paragraph",
       "<w:tbl><w:tr><w:tc><w:p>" + Start("3", "AMT_1") + TextRun("old") + "</w:p>" + End("3") +
           "</w:tc><w:tc><w:p>" + TextRun("next") + "</w:p></w:tc></w:tr></w:tbl><w:p/>",
       "ONE THOUSAND ONLY\r\anext\r\a\a",
       {},
       {"AMT_1=ONE THOUSAND ONLY"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    const std::filesystem::path folder = NewTestFolder();
    Filled filled;
    FillAndSave(c.body, Fill::kPartner, filled);
    EXPECT_EQ(Delimited(filled.text), Delimited(c.text));
    for (const std::string& xpath : c.xpaths_once) {
      EXPECT_EQ(Count(filled.xml, xpath), 1) << xpath << "\n" << filled.part;
    }
    // Every start has its end.
    EXPECT_EQ(Count(filled.xml, "//w:bookmarkStart"), Count(filled.xml, "//w:bookmarkEnd"))
        << filled.part;
    WriteZip(folder / "again.docx", MinimalDocx(""));
    testing::Entries entries = MinimalDocx("");
    // This counts on MinimalDocx giving word/document.xml as its third entry. Putting the saved
    // part into a fresh package shows that the bookmarks can be read from the main part alone.
    entries[2].second = filled.part;
    WriteZip(folder / "again.docx", entries);
    const auto again = LoadDocx(folder / "again.docx");
    std::vector<std::string> bookmarks;
    for (const auto& bookmark : again->Bookmarks()->Enumerate()) {
      bookmarks.push_back(bookmark->Name() + "=" + bookmark->Range()->Text());
    }
    // The order is that of Enumerate and not of the text: AMT_1 is expected ahead of KEEP although
    // KEEP stands first in the paragraph.
    EXPECT_EQ(bookmarks, c.bookmarks);
  }
}

// A bookmark written again at another place keeps its id unless another bookmark has it:
// the office pairs a start with the end of its id, so a shared id would join one bookmark's
// start to the other's end, and a save in place would move the wrong bookmark.
TEST(FilledBookmarks, ABookmarkPlacedAgainTakesAnIdNoOtherBookmarkHas) {
  struct Case {
    const char* story;
    const char* keep_id;  // the id of the bookmark that stays where it is
    const char* moved_id;
    bool moved_keeps_its_id;
  };
  const Case cases[] = {
      {"the moved bookmark shares the other's id", "5", "5", false},
      {"the moved bookmark's id is its own", "4", "5", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    const std::filesystem::path folder = NewTestFolder();
    WriteZip(folder / "in.docx",
             MinimalDocx("<w:p>" + Start(c.keep_id, "KEEP") + TextRun("keep") + End(c.keep_id) +
                         TextRun(" ") + Start(c.moved_id, "AMT_1") + TextRun("old") +
                         End(c.moved_id) + TextRun(" tail") + "</w:p>"));
    const auto document = LoadDocx(folder / "in.docx");
    // Deleting the bookmark leaves its text "old" in place, so offsets do not shift: "keep" is 0
    // to 4, a blank 4 to 5, "old" 5 to 8, a blank 8 to 9 and "tail" 9 to 13.
    document->Bookmarks()->Item("AMT_1")->Delete();
    document->Bookmarks()->Add("AMT_1", *document->Range(9, 13));  // "tail"
    SaveDocx(folder / "out.docx", *document);
    const std::string part = ReadZip(folder / "out.docx").at("word/document.xml");
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(part.c_str()));

    // The condition holds for a start whose id already appears on an earlier start, so a count of
    // zero means the ids are unique. The next two checks ask the same of the ends, and that each
    // end has a start with its id.
    EXPECT_EQ(Count(xml, "//w:bookmarkStart[@w:id = preceding::w:bookmarkStart/@w:id]"), 0) << part;
    EXPECT_EQ(Count(xml, "//w:bookmarkEnd[@w:id = preceding::w:bookmarkEnd/@w:id]"), 0) << part;
    EXPECT_EQ(Count(xml, "//w:bookmarkEnd[not(@w:id = //w:bookmarkStart/@w:id)]"), 0) << part;
    EXPECT_EQ(
        Count(xml, std::string("//w:bookmarkStart[@w:name='KEEP'][@w:id='") + c.keep_id + "']"), 1)
        << part;
    // When the ids clash, the bookmark that stays keeps its id and the moved one gives way. The
    // test does not fix which new id is chosen, only that it is not the shared one.
    EXPECT_EQ(
        Count(xml, std::string("//w:bookmarkStart[@w:name='AMT_1'][@w:id='") + c.moved_id + "']"),
        c.moved_keeps_its_id ? 1 : 0)
        << part;
    // Loading again shows that the pairing by id works out: each name covers its own text, with
    // neither start joined to the other's end.
    const auto again = LoadDocx(folder / "out.docx");
    EXPECT_EQ(again->Bookmarks()->Item("KEEP")->Range()->Text(), "keep");
    EXPECT_EQ(again->Bookmarks()->Item("AMT_1")->Range()->Text(), "tail");
  }
}

TEST(FilledContentControl, StopsShowingItsPlaceholder) {
  const std::string placeholder_run =
      "<w:r><w:rPr><w:rStyle w:val=\"PlaceholderText\"/><w:b/></w:rPr><w:t>Click here</w:t></w:r>";
  struct Case {
    const char* story;
    std::string body;
    Fill fill;
  };
  // Both placeholders carry the PlaceholderText style and bold, so the cases can tell formatting
  // that belongs to the placeholder from formatting that the words should inherit.
  const Case cases[] = {
      {"a partner over the placeholder",
       "<w:p><w:sdt><w:sdtPr><w:showingPlcHdr/></w:sdtPr><w:sdtContent>" + Start("1", "AMT_1") +
           placeholder_run + End("1") + "</w:sdtContent></w:sdt></w:p>",
       Fill::kPartner},
      {"a marker in a control's placeholder",
       "<w:p><w:sdt><w:sdtPr><w:alias w:val=\"Amount\"/><w:showingPlcHdr/></w:sdtPr>"
       "<w:sdtContent><w:r><w:rPr><w:rStyle w:val=\"PlaceholderText\"/><w:b/></w:rPr>"
       "<w:t>!@#</w:t></w:r></w:sdtContent></w:sdt></w:p>",
       Fill::kMarker},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    Filled filled;
    FillAndSave(c.body, c.fill, filled);
    // While w:showingPlcHdr stands, a word processor treats the control's content as a prompt to
    // be replaced, so the words would not count as entered content.
    EXPECT_EQ(Count(filled.xml, "//w:showingPlcHdr"), 0) << filled.part;
    EXPECT_EQ(Count(filled.xml, "//w:sdtContent//w:t[contains(., 'ONLY')]"), 1) << filled.part;
    // The words take the replaced run's properties except for the placeholder style: w:rStyle goes
    // and w:b stays.
    EXPECT_EQ(WordsFormatting(filled.xml), "<w:rPr><w:b/></w:rPr>") << filled.part;
  }
}

}  // namespace
}  // namespace docx
