// The .docx host on packages the tests make: how the main text is counted, round trips that
// keep every untouched part, edits that keep the formatting of the run where they start,
// bookmarks written back at their new places, document variables at their place in the
// settings, and every kind of bad input refused with its error.
#include "host/docx/docx_document.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "host/docx/docx_fixture.h"
#include "host/docx/xml_part.h"
#include "host/docx/zip_package.h"
#include "host/memory/code_points.h"
#include "vb/error_testing.h"
#include "vb/text_testing.h"

namespace docx {
namespace {

using host::memory::BookmarkData;
using host::memory::DocumentData;
using host::memory::MemoryDocument;
using host::memory::VariableData;
using testing::DocumentXml;
using testing::MinimalDocx;
using testing::NewTestFolder;
using testing::ReadZip;
using testing::WriteZip;
using vb::testing::RaisesError;

using vb::testing::Delimited;

// A package holding `body` (and the settings content, when given) at folder/in.docx.
std::filesystem::path MakeDocx(const std::filesystem::path& folder, const std::string& body,
                               const std::string* settings = nullptr) {
  const std::filesystem::path path = folder / "in.docx";
  WriteZip(path, MinimalDocx(body, settings));
  return path;
}

std::shared_ptr<MemoryDocument> Load(const std::string& body,
                                     const std::string* settings = nullptr) {
  return LoadDocx(MakeDocx(NewTestFolder(), body, settings));
}

// The selection over `start`..`end` set to `text`, as the converter writes its words.
void Write(MemoryDocument& document, std::int32_t start, std::int32_t end,
           const std::string& text) {
  document.Range(start, end)->Select();
  document.Selection()->SetText(text);
}

pugi::xml_document ParseEntry(const std::filesystem::path& path, const std::string& entry) {
  pugi::xml_document xml;
  const std::string bytes = ReadZip(path).at(entry);
  EXPECT_TRUE(xml.load_buffer(bytes.data(), bytes.size()));
  return xml;
}

// The names of the children of the first element `xpath` finds.
std::vector<std::string> ChildNames(const pugi::xml_document& xml, const char* xpath) {
  std::vector<std::string> names;
  for (const pugi::xml_node child : xml.select_node(xpath).node().children()) {
    names.emplace_back(child.name());
  }
  return names;
}

// What is wrong with a saved package in the eyes of readers other than ours: unzip's test
// of the archive, and the strict XML reader on every part. Empty when both take it.
std::string PackageProblems(const std::filesystem::path& path) {
  if (std::system(("unzip -tq '" + path.string() + "' > /dev/null").c_str()) != 0) {
    return "unzip -t fails";
  }
  return testing::StrictReaderProblems(path);
}

constexpr char kBold[] = "<w:rPr><w:b/></w:rPr>";
constexpr char kItalic[] = "<w:rPr><w:i/></w:rPr>";
constexpr char kUnderline[] = "<w:rPr><w:u w:val=\"single\"/></w:rPr>";

std::string TextRun(const std::string& text, const std::string& properties = "") {
  return "<w:r>" + properties + "<w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

// --- The main text ---

TEST(DocxText, CountsCharactersBreaksEndsAndFieldResultsOnly) {
  struct Case {
    const char* story;
    std::string body;
    std::string text;
  };
  const Case cases[] = {
      {"a marker over two runs", "<w:p>" + TextRun("Pay !@", kBold) + TextRun("# now") + "</w:p>",
       "Pay !@# now"},
      {"tabs and breaks",
       "<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t>"
       "<w:br w:type=\"page\"/><w:cr/></w:r></w:p>",
       "a\tb\vc\f\v"},
      {"paragraphs, the last one's end not counted",
       "<w:p>" + TextRun("one") + "</w:p><w:p/><w:p>" + TextRun("two") + "</w:p>", "one\r\rtwo"},
      {"a table: cell and row ends",
       "<w:tbl><w:tblPr/><w:tr><w:tc><w:tcPr/><w:p>" + TextRun("a") + "</w:p></w:tc><w:tc><w:p>" +
           TextRun("b") + "</w:p></w:tc></w:tr></w:tbl><w:p/>",
       "a\r\ab\r\a\a"},
      {"a simple field by its result",
       "<w:p><w:fldSimple w:instr=\" PAGE \">" + TextRun("7") + "</w:fldSimple></w:p>", "7"},
      {"a complex field by its result",
       "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> PAGE "
       "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" +
           TextRun("7") + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>" + TextRun("!") + "</w:p>",
       "7!"},
      {"deleted text left out, inserted text in",
       "<w:p><w:del w:id=\"1\" w:author=\"a\"><w:r><w:delText>old</w:delText></w:r></w:del>"
       "<w:ins w:id=\"2\" w:author=\"a\">" +
           TextRun("new") + "</w:ins></w:p>",
       "new"},
      {"a text box is another story",
       "<w:p>" + TextRun("a") +
           "<w:r><w:drawing><wp:inline><a:graphic><a:graphicData><wps:wsp><wps:txbx>"
           "<w:txbxContent><w:p>" +
           TextRun("box") +
           "</w:p></w:txbxContent></wps:txbx></wps:wsp></a:graphicData>"
           "</a:graphic></wp:inline></w:drawing></w:r>" +
           TextRun("b") + "</w:p>",
       "ab"},
      {"hyperlinks and content controls hold text",
       "<w:p><w:hyperlink r:id=\"rId9\">" + TextRun("link") +
           "</w:hyperlink><w:sdt><w:sdtPr/>"
           "<w:sdtContent>" +
           TextRun(" sdt") + "</w:sdtContent></w:sdt></w:p>",
       "link sdt"},
      {"code points, not bytes", "<w:p>" + TextRun("₹ 500 रुपये") + "</w:p>", "₹ 500 रुपये"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    const auto document = Load(c.body);
    EXPECT_EQ(Delimited(document->Content()->Text()), Delimited(c.text));
  }
  EXPECT_EQ(Load("<w:p>" + TextRun("₹ 500 रुपये") + "</w:p>")->Content()->End(), 11);
}

// --- Round trips ---

TEST(DocxRoundTrip, UnchangedDocumentIsWrittenByteForByte) {
  // A package with formatting, a bookmark, a variable and parts the host never reads.
  const std::filesystem::path folder = NewTestFolder();
  const std::string settings =
      "<w:compat/><w:docVars><w:docVar w:name=\"UNIT1\" w:val=\" Rs. \"/></w:docVars>";
  testing::Entries entries =
      MinimalDocx("<w:p><w:bookmarkStart w:id=\"0\" w:name=\"AMT\"/>" + TextRun("1,23", kBold) +
                      TextRun("4.50") + "<w:bookmarkEnd w:id=\"0\"/></w:p>",
                  &settings);
  entries.emplace_back("word/styles.xml",
                       "<w:styles " + std::string(testing::kWordNamespaces) + "/>");
  entries.emplace_back("word/media/image1.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
  WriteZip(folder / "in.docx", entries);

  // Loaded and saved without an edit, the file comes out as it went in.
  const auto document = LoadDocx(folder / "in.docx");
  const DocumentData data = document->Data();
  EXPECT_EQ(data.text, "1,234.50");
  EXPECT_EQ(data.bookmarks, (std::vector<BookmarkData>{{"AMT", 0, 8}}));
  EXPECT_EQ(data.variables, (std::vector<VariableData>{{"UNIT1", " Rs. "}}));
  SaveDocx(folder / "out.docx", *document);
  EXPECT_EQ(testing::ReadFile(folder / "out.docx"), testing::ReadFile(folder / "in.docx"));

  // After an edit only the main document part differs, stored bytes and all.
  Write(*document, 0, 1, "");
  SaveDocx(folder / "edited.docx", *document);
  auto before = testing::ReadStoredZip(folder / "in.docx");
  auto after = testing::ReadStoredZip(folder / "edited.docx");
  EXPECT_NE(before.at("word/document.xml"), after.at("word/document.xml"));
  before.erase("word/document.xml");
  after.erase("word/document.xml");
  EXPECT_EQ(before, after);
  EXPECT_EQ(PackageProblems(folder / "edited.docx"), "");

  // Loading the saved file gives the model that was saved.
  DocumentData expected = document->Data();
  expected.selection_start = expected.selection_end = 0;
  EXPECT_EQ(LoadDocx(folder / "edited.docx")->Data(), expected);
}

TEST(DocxRoundTrip, MainDocumentIsFoundThroughThePackageRelationships) {
  const std::filesystem::path folder = NewTestFolder();
  WriteZip(folder / "in.docx",
           {MinimalDocx("").front(),
            {"_rels/.rels",
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
             "relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org"
             "/officeDocument/2006/relationships/officeDocument\" Target=\"/doc/main.xml\"/>"
             "</Relationships>"},
            {"doc/main.xml", DocumentXml("<w:p>" + TextRun("main") + "</w:p>")},
            {"word/document.xml", DocumentXml("<w:p>" + TextRun("decoy") + "</w:p>")}});
  const auto document = LoadDocx(folder / "in.docx");
  EXPECT_EQ(Delimited(document->Content()->Text()), Delimited("main"));
  Write(*document, 4, 4, "!");
  SaveDocx(folder / "out.docx", *document);
  EXPECT_EQ(ReadZip(folder / "out.docx").at("word/document.xml"),
            ReadZip(folder / "in.docx").at("word/document.xml"));
  EXPECT_EQ(Delimited(LoadDocx(folder / "out.docx")->Content()->Text()), Delimited("main!"));
}

// Relationship targets are URIs: percent-escapes stand for their characters, a part name is
// matched regardless of ASCII letter case, and "/" starts at the package's root.
TEST(DocxRoundTrip, RelationshipTargetsAreResolvedAsPartNames) {
  const std::filesystem::path folder = NewTestFolder();
  testing::Entries entries = MinimalDocx("<w:p>" + TextRun("Pay !@#") + "</w:p>");
  entries[1].second =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/officeDocument\" Target=\"/Word/Document.xml\"/></Relationships>";
  entries.emplace_back(
      "word/_rels/document.xml.rels",
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/image\" Target=\"media/image%201.png#frame\"/><Relationship Id=\"rId2\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" "
      "Target=\"https://example.org/\" TargetMode=\"External\"/></Relationships>");
  entries.emplace_back("word/media/image 1.png", "PNG");
  WriteZip(folder / "in.docx", entries);
  const auto document = LoadDocx(folder / "in.docx");
  Write(*document, 4, 7, "ONE");
  SaveDocx(folder / "out.docx", *document);
  const auto saved = ReadZip(folder / "out.docx");
  EXPECT_EQ(saved.size(), entries.size());
  EXPECT_EQ(Delimited(LoadDocx(folder / "out.docx")->Content()->Text()), Delimited("Pay ONE"));
}

// --- Edits ---

// The properties of the run that holds the text `text`, as XML.
std::string PropertiesOfRunHolding(const pugi::xml_document& xml, const std::string& text) {
  const std::string xpath = "//w:r[w:t='" + text + "']";
  const pugi::xml_node run = xml.select_node(xpath.c_str()).node();
  if (!run) return "no run holds " + text;
  std::ostringstream out;
  run.child("w:rPr").print(out, "", pugi::format_raw);
  return out.str();
}

TEST(DocxEdit, ReplacementAcrossRunsKeepsTheFormattingOfItsFirstRun) {
  // "Pay !@" bold, "#" italic, " now" plain; the marker is replaced by the words.
  const std::filesystem::path folder = NewTestFolder();
  const auto document =
      LoadDocx(MakeDocx(folder, "<w:p>" + TextRun("Pay !@", kBold) + TextRun("#", kItalic) +
                                    TextRun(" now") + "</w:p>"));
  auto marker = document->Content();
  ASSERT_TRUE(marker->FindExecute("!@#"));
  marker->Select();
  document->Selection()->SetText("ONE  ONLY");
  SaveDocx(folder / "out.docx", *document);

  // The words sit in a bold run, the emptied italic run is gone, the rest is untouched.
  const pugi::xml_document xml = ParseEntry(folder / "out.docx", "word/document.xml");
  EXPECT_EQ(PropertiesOfRunHolding(xml, "ONE  ONLY"), "<w:rPr><w:b/></w:rPr>");
  EXPECT_EQ(PropertiesOfRunHolding(xml, "Pay "), "<w:rPr><w:b/></w:rPr>");
  EXPECT_FALSE(xml.select_node("//w:i"));
  EXPECT_EQ(Delimited(LoadDocx(folder / "out.docx")->Content()->Text()),
            Delimited("Pay ONE  ONLY now"));
}

TEST(DocxEdit, InsertionTakesTheRunBeforeItOrAfterItAtAParagraphStart) {
  // "ab" bold, "cd" italic in the first paragraph, "ef" underlined in the second.
  const std::string body = "<w:p>" + TextRun("ab", kBold) + TextRun("cd", kItalic) + "</w:p><w:p>" +
                           TextRun("ef", kUnderline) +
                           "</w:p><w:p><w:pPr><w:rPr><w:i/></w:rPr>"
                           "</w:pPr></w:p>";
  struct Case {
    const char* story;
    std::int32_t at;
    std::string properties;
    const char* text;
  };
  const Case cases[] = {
      {"between two runs: the one before", 2, "<w:rPr><w:b/></w:rPr>", "abXcd\ref\r"},
      {"at the document's start: the one after", 0, "<w:rPr><w:b/></w:rPr>", "Xabcd\ref\r"},
      {"at a paragraph's end: the one before", 4, "<w:rPr><w:i/></w:rPr>", "abcdX\ref\r"},
      {"at a paragraph's start: the one after", 5, "<w:rPr><w:u w:val=\"single\"/></w:rPr>",
       "abcd\rXef\r"},
      {"in an empty paragraph: its mark's", 8, "<w:rPr><w:i/></w:rPr>", "abcd\ref\rX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    const std::filesystem::path folder = NewTestFolder();
    const auto document = LoadDocx(MakeDocx(folder, body));
    Write(*document, c.at, c.at, "X");
    SaveDocx(folder / "out.docx", *document);
    EXPECT_EQ(PropertiesOfRunHolding(ParseEntry(folder / "out.docx", "word/document.xml"), "X"),
              c.properties);
    EXPECT_EQ(Delimited(LoadDocx(folder / "out.docx")->Content()->Text()), Delimited(c.text));
  }
}

TEST(DocxEdit, ParagraphEndsGoWithTheTextAndComeWithIt) {
  const std::filesystem::path folder = NewTestFolder();
  const auto document = LoadDocx(MakeDocx(
      folder, "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>" + TextRun("ab", kBold) +
                  "</w:p><w:p>" + TextRun("cd") + "</w:p><w:p>" + TextRun("ef") + "</w:p>"));
  // "b\rc" goes: the first two paragraphs become one, with the first one's properties.
  Write(*document, 1, 4, "-");
  // A paragraph end comes in with new text, splitting the paragraph it lands in.
  Write(*document, 4, 4, "1\r2");
  EXPECT_EQ(Delimited(document->Content()->Text()), Delimited("a-d\r1\r2ef"));
  SaveDocx(folder / "out.docx", *document);
  const pugi::xml_document xml = ParseEntry(folder / "out.docx", "word/document.xml");
  EXPECT_EQ(xml.select_nodes("//w:body/w:p").size(), 3U);
  EXPECT_TRUE(xml.select_node("//w:body/w:p[1]/w:pPr/w:jc"));
  EXPECT_EQ(Delimited(LoadDocx(folder / "out.docx")->Content()->Text()), Delimited("a-d\r1\r2ef"));
}

TEST(DocxEdit, EditTheFileCannotHoldIsRefusedOnSavingAndNothingIsWritten) {
  const std::string table = "<w:tbl><w:tr><w:tc><w:p>" + TextRun("a") + "</w:p></w:tc><w:tc><w:p>" +
                            TextRun("b") + "</w:p></w:tc></w:tr></w:tbl><w:p>" + TextRun("z") +
                            "</w:p>";
  struct Case {
    const char* story;
    std::int32_t start, end;
    const char* text;
    const char* description;
  };
  // "a\r\ab\r\a\az": cells end at 2 and 5, the row at 6.
  const Case cases[] = {
      {"across a cell end", 2, 4, "X",
       "Cannot save the document: an edit removes the end of a table cell or row"},
      {"the last paragraph end of a cell", 1, 2, "",
       "Cannot save the document: an edit removes the last paragraph end of a table cell"},
      {"behind the last paragraph of a cell", 2, 2, "X",
       "Cannot save the document: text cannot be written behind the end of a table cell"},
      {"a character XML cannot hold", 7, 7,
       "a\x07"
       "b",
       "Cannot save the document: the text holds a character that a .docx document cannot "
       "hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    const std::filesystem::path folder = NewTestFolder();
    const auto document = LoadDocx(MakeDocx(folder, table));
    Write(*document, c.start, c.end, c.text);
    const std::int32_t end = document->Content()->End();
    Write(*document, end, end, " later edits are not written either");
    EXPECT_TRUE(RaisesError([&] { SaveDocx(folder / "out.docx", *document); }, 5, c.description));
    EXPECT_FALSE(std::filesystem::exists(folder / "out.docx"));
  }
}

// --- Bookmarks ---

TEST(DocxBookmarks, RewrittenPartnersAreWrittenAtTheirNewPlacesAndTheRestStays) {
  // AMT around an amount over two runs; AMT_1 in a table cell; AMT_2 across a paragraph end.
  const std::string amt = "<w:bookmarkStart w:id=\"3\" w:name=\"AMT\"/>" + TextRun("1234", kBold) +
                          TextRun(".50") + "<w:bookmarkEnd w:id=\"3\"/>";
  const std::filesystem::path folder = NewTestFolder();
  const auto document = LoadDocx(MakeDocx(
      folder, "<w:p>" + TextRun("Amount: ") + amt + "</w:p><w:tbl><w:tr><w:tc><w:p>" +
                  "<w:bookmarkStart w:id=\"7\" w:name=\"AMT_1\"/>" + TextRun("old one", kItalic) +
                  "<w:bookmarkEnd w:id=\"7\"/></w:p></w:tc></w:tr></w:tbl><w:p>" + TextRun("x") +
                  "<w:bookmarkStart w:id=\"9\" w:name=\"AMT_2\"/>" + TextRun("old") +
                  "</w:p><w:p>" + TextRun("two") + "<w:bookmarkEnd w:id=\"9\"/>" + TextRun(" y") +
                  "</w:p>"));
  ASSERT_EQ(Delimited(document->Content()->Text()),
            Delimited("Amount: 1234.50\rold one\r\a\axold\rtwo y"));

  // Each partner as the converter writes it: select, delete, write, add again.
  for (const char* name : {"AMT_1", "AMT_2"}) {
    auto bookmarks = document->Bookmarks();
    bookmarks->Item(name)->Select();
    bookmarks->Item(name)->Delete();
    document->Selection()->SetText("WORDS");
    bookmarks->Add(name, *document->Selection()->Range());
  }
  SaveDocx(folder / "out.docx", *document);

  // The base bookmark's markers and runs are written as they were read.
  const std::string saved = ReadZip(folder / "out.docx").at("word/document.xml");
  EXPECT_NE(saved.find(amt), std::string::npos) << saved;
  // Each partner's markers hug the words, under its old id.
  const pugi::xml_document xml = ParseEntry(folder / "out.docx", "word/document.xml");
  for (const auto& [name, id] : {std::pair{"AMT_1", "7"}, std::pair{"AMT_2", "9"}}) {
    SCOPED_TRACE(name);
    const std::string start = std::string("//w:bookmarkStart[@w:name='") + name + "']";
    const pugi::xml_node marker = xml.select_node(start.c_str()).node();
    EXPECT_STREQ(marker.attribute("w:id").value(), id);
    EXPECT_STREQ(marker.next_sibling().child_value("w:t"), "WORDS");
    EXPECT_STREQ(marker.next_sibling().next_sibling().name(), "w:bookmarkEnd");
    EXPECT_STREQ(marker.next_sibling().next_sibling().attribute("w:id").value(), id);
  }
  const auto reloaded = LoadDocx(folder / "out.docx")->Data();
  EXPECT_EQ(Delimited(reloaded.text), Delimited("Amount: 1234.50\rWORDS\r\a\axWORDS y"));
  EXPECT_EQ(reloaded.bookmarks,
            (std::vector<BookmarkData>{{"AMT", 8, 15}, {"AMT_1", 16, 21}, {"AMT_2", 25, 30}}));
}

TEST(DocxBookmarks, UnpairedAndHiddenMarkersStayOutOfTheModelAndInTheFile) {
  const std::filesystem::path folder = NewTestFolder();
  const std::string hidden =
      "<w:bookmarkStart w:id=\"1\" w:name=\"_GoBack\"/><w:bookmarkEnd w:id=\"1\"/>";
  const auto document = LoadDocx(MakeDocx(
      folder, "<w:p><w:bookmarkEnd w:id=\"5\"/>" + TextRun("ab") + hidden +
                  "<w:bookmarkStart w:id=\"6\" w:name=\"OPEN\"/>" + TextRun("cd") +
                  "<w:bookmarkStart w:id=\"2\" w:name=\"NEW\"/><w:bookmarkEnd w:id=\"2\"/></w:p>"));
  // An end without its start and a start without its end are ignored; hidden ones too.
  EXPECT_EQ(document->Data().bookmarks, (std::vector<BookmarkData>{{"NEW", 4, 4}}));

  // Saved after an edit, the file still holds the hidden bookmark as it was.
  Write(*document, 0, 1, "A");
  SaveDocx(folder / "out.docx", *document);
  EXPECT_NE(ReadZip(folder / "out.docx").at("word/document.xml").find(hidden), std::string::npos);
  EXPECT_EQ(LoadDocx(folder / "out.docx")->Data().bookmarks,
            (std::vector<BookmarkData>{{"NEW", 4, 4}}));
}

// --- Document variables ---

TEST(DocxVariables, DocVarsTakeTheirPlaceInTheSettingsSequence) {
  struct Case {
    const char* story;
    std::string settings;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"behind compat, ahead of rsids",
       "<w:zoom w:percent=\"100\"/><w:defaultTabStop w:val=\"720\"/><w:compat/><w:rsids/>"
       "<m:mathPr/><w:themeFontLang w:val=\"en-IN\"/>",
       {"w:zoom", "w:defaultTabStop", "w:compat", "w:docVars", "w:rsids", "m:mathPr",
        "w:themeFontLang"}},
      {"without compat, behind what comes ahead of it",
       "<w:zoom/><w:endnotePr/><w:rsids/><w14:docId/>",
       {"w:zoom", "w:endnotePr", "w:docVars", "w:rsids", "w14:docId"}},
      {"first, when only later elements are there",
       "<w:rsids/><w:decimalSymbol w:val=\".\"/>",
       {"w:docVars", "w:rsids", "w:decimalSymbol"}},
      {"in place, when there are docVars already",
       "<w:compat/><w:docVars><w:docVar w:name=\"OLD\" w:val=\"1\"/></w:docVars><w:rsids/>",
       {"w:compat", "w:docVars", "w:rsids"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    const std::filesystem::path folder = NewTestFolder();
    const auto document = LoadDocx(MakeDocx(folder, "<w:p/>", &c.settings));
    for (const auto& variable : document->Variables()->Enumerate()) variable->Delete();
    document->Variables()->Add("UNIT1", " Rs. ");
    document->Variables()->Add("KCASE", "PROPER");
    SaveDocx(folder / "out.docx", *document);
    const pugi::xml_document xml = ParseEntry(folder / "out.docx", "word/settings.xml");
    EXPECT_EQ(ChildNames(xml, "/w:settings"), c.order);
    EXPECT_EQ(LoadDocx(folder / "out.docx")->Data().variables,
              (std::vector<VariableData>{{"UNIT1", " Rs. "}, {"KCASE", "PROPER"}}));
  }
}

TEST(DocxVariables, DeletingEveryVariableRemovesDocVars) {
  const std::filesystem::path folder = NewTestFolder();
  const std::string settings =
      "<w:compat/><w:docVars><w:docVar w:name=\"UNIT1\" w:val=\"Rs\"/></w:docVars><w:rsids/>";
  const auto document = LoadDocx(MakeDocx(folder, "<w:p/>", &settings));
  document->Variables()->Item("UNIT1")->Delete();
  SaveDocx(folder / "out.docx", *document);
  EXPECT_EQ(ChildNames(ParseEntry(folder / "out.docx", "word/settings.xml"), "/w:settings"),
            (std::vector<std::string>{"w:compat", "w:rsids"}));
}

TEST(DocxVariables, SettingsPartIsCreatedWhenThePackageHasNone) {
  // A package without settings, relationships of the main document or a rels default.
  const std::filesystem::path folder = NewTestFolder();
  testing::Entries entries = MinimalDocx("<w:p/>");
  entries[0].second =
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
      "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
  WriteZip(folder / "in.docx", entries);
  const auto document = LoadDocx(folder / "in.docx");
  document->Variables()->Add("UNIT2", " Paise ");
  SaveDocx(folder / "out.docx", *document);

  // The settings part, its relationship and its content type are there, and valid.
  EXPECT_EQ(PackageProblems(folder / "out.docx"), "");
  const pugi::xml_document rels = ParseEntry(folder / "out.docx", "word/_rels/document.xml.rels");
  EXPECT_STREQ(
      rels.select_node("//Relationship[@Target='settings.xml']").node().attribute("Type").value(),
      "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings");
  const pugi::xml_document types = ParseEntry(folder / "out.docx", "[Content_Types].xml");
  EXPECT_STREQ(types.select_node("//Override[@PartName='/word/settings.xml']")
                   .node()
                   .attribute("ContentType")
                   .value(),
               "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml");
  EXPECT_TRUE(types.select_node("/Types/*[1][name()='Default'][@Extension='rels']"));
  EXPECT_EQ(LoadDocx(folder / "out.docx")->Data().variables,
            (std::vector<VariableData>{{"UNIT2", " Paise "}}));
  // Saving again adds no second settings part.
  SaveDocx(folder / "again.docx", *document);
  EXPECT_EQ(ReadZip(folder / "again.docx"), ReadZip(folder / "out.docx"));
}

// --- Parts written as their package has them ---

// Whether xmllint reads `bytes` as well-formed XML with sound namespaces.
bool StrictlyRead(const std::filesystem::path& folder, const std::string& bytes) {
  const std::filesystem::path path = folder / "part.xml";
  testing::WriteFile(path, bytes);
  return std::system(("xmllint --noout '" + path.string() + "' 2>/dev/null").c_str()) == 0;
}

std::string Utf16(const std::string& utf8) {
  std::string bytes = "\xFF\xFE";
  for (const char32_t c : host::memory::DecodeUtf8(utf8)) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>((c >> 8) & 0xFF);
  }
  return bytes;
}

TEST(DocxParts, RewrittenPartsKeepTheFormTheirPackageHas) {
  constexpr char kW[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
  const std::string default_namespace_body =
      std::string("<?xml version=\"1.0\"?><document xmlns=\"") + kW +
      "\"><body><p><r><t>Pay </t></r><bookmarkStart id=\"0\" name=\"AMT_1\"/><r><t>old</t></r>"
      "<bookmarkEnd id=\"0\"/></p></body></document>";
  const std::string both_bindings_body =
      std::string("<?xml version=\"1.0\"?><document xmlns=\"") + kW + "\" xmlns:w=\"" + kW +
      "\"><body><p><r><t>Pay </t></r><bookmarkStart w:id=\"0\" w:name=\"AMT_1\"/><r><t>old</t>"
      "</r><bookmarkEnd w:id=\"0\"/></p></body></document>";
  const auto with_main = [](const std::string& main, const std::string* settings = nullptr) {
    testing::Entries entries = MinimalDocx("", settings);
    entries[2].second = main;
    return entries;
  };
  const std::string no_settings;
  const std::string default_settings = std::string("<?xml version=\"1.0\"?><settings xmlns=\"") +
                                       kW + "\"><zoom percent=\"100\"/></settings>";
  testing::Entries default_settings_package = MinimalDocx("<w:p/>", &no_settings);
  default_settings_package.back().second = default_settings;
  const std::string strict_main =
      "<?xml version=\"1.0\"?><w:document "
      "xmlns:w=\"http://purl.oclc.org/ooxml/wordprocessingml/main\"><w:body><w:p><w:r><w:t>Pay "
      "!@#</w:t></w:r></w:p></w:body></w:document>";

  struct Case {
    const char* story;
    testing::Entries entries;
    bool fill_partner;                // else a variable is added
    std::string text;                 // of the document loaded again
    std::vector<std::string> xpaths;  // "entry|xpath", each finding something in the saved entry
  };
  const Case cases[] = {
      {"a main part in UTF-16",
       with_main(Utf16(R"(<?xml version="1.0" encoding="UTF-16" standalone="yes"?>)" +
                       DocumentXml("<w:p><w:bookmarkStart w:id=\"0\" w:name=\"AMT_1\"/><w:r><w:t>"
                                   "₹ old</w:t></w:r><w:bookmarkEnd w:id=\"0\"/></w:p>")
                           .substr(55))),
       true,
       "ONE ONLY",
       {}},
      {"a main part in the default namespace",
       with_main(default_namespace_body),
       true,
       "Pay ONE ONLY",
       {"word/document.xml|/document/body/p/bookmarkStart[@name='AMT_1']/"
        "following-sibling::r[1][t='ONE ONLY']"}},
      {"a main part binding the namespace as default and under a prefix",
       with_main(both_bindings_body),
       true,
       "Pay ONE ONLY",
       {"word/document.xml|//bookmarkStart[@w:name='AMT_1'][@w:id]"}},
      {"settings in the default namespace",
       default_settings_package,
       false,
       "",
       {"word/settings.xml|/settings/docVars/docVar[@w:name='UNIT1'][@w:val='Rs']",
        "word/settings.xml|/settings/zoom[@percent='100']"}},
      {"a strict document without settings",
       with_main(strict_main),
       false,
       "Pay !@#",
       {"word/settings.xml|/w:settings[namespace-uri()]/w:docVars",
        "word/_rels/document.xml.rels|/Relationships/"
        "Relationship[@Type='http://purl.oclc.org/ooxml/officeDocument/relationships/settings']"}},
      {"comments and processing instructions in a rewritten part",
       with_main("<?xml version=\"1.0\"?><!-- made by hand --><?app keep?><w:document " +
                 std::string(testing::kWordNamespaces) +
                 "><w:body><!-- the body --><w:p><w:bookmarkStart w:id=\"0\" w:name=\"AMT_1\"/>"
                 "<w:r><w:t>old</w:t></w:r><w:bookmarkEnd w:id=\"0\"/><?app here?></w:p></w:body>"
                 "</w:document>"),
       true,
       "ONE ONLY",
       {"word/document.xml|/comment()", "word/document.xml|/processing-instruction('app')",
        "word/document.xml|//w:body/comment()",
        "word/document.xml|//w:p/processing-instruction()"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    const std::filesystem::path folder = NewTestFolder();
    WriteZip(folder / "in.docx", c.entries);
    const auto document = LoadDocx(folder / "in.docx");
    if (c.fill_partner) {
      document->Bookmarks()->Item("AMT_1")->Select();
      document->Bookmarks()->Item("AMT_1")->Delete();
      document->Selection()->SetText("ONE ONLY");
      document->Bookmarks()->Add("AMT_1", *document->Selection()->Range());
    } else {
      document->Variables()->Add("UNIT1", "Rs");
    }
    SaveDocx(folder / "out.docx", *document);
    const auto saved = ReadZip(folder / "out.docx");
    for (const auto& [entry, bytes] : saved) {
      SCOPED_TRACE(entry);
      EXPECT_TRUE(StrictlyRead(folder, bytes)) << bytes;
      if (entry == "word/document.xml" && c.fill_partner) {
        EXPECT_TRUE(bytes.starts_with("<?xml version=\"1.0\"")) << bytes;
        EXPECT_EQ(bytes.find("UTF-16"), std::string::npos) << bytes;
      }
    }
    for (const std::string& check : c.xpaths) {
      const std::size_t bar = check.find('|');
      pugi::xml_document xml;
      const std::string& bytes = saved.at(check.substr(0, bar));
      ASSERT_TRUE(xml.load_buffer(bytes.data(), bytes.size(),
                                  pugi::parse_default | pugi::parse_comments | pugi::parse_pi));
      EXPECT_TRUE(xml.select_node(check.substr(bar + 1).c_str())) << check << "\n" << bytes;
    }
    const auto again = LoadDocx(folder / "out.docx");
    EXPECT_EQ(Delimited(again->Content()->Text()), Delimited(c.text));
    if (c.fill_partner) {
      EXPECT_EQ(Delimited(again->Bookmarks()->Item("AMT_1")->Range()->Text()),
                Delimited("ONE ONLY"));
    } else {
      EXPECT_EQ(again->Data().variables, (std::vector<VariableData>{{"UNIT1", "Rs"}}));
    }
  }
}

// --- Bad input ---

TEST(DocxLoad, BadInputIsRefusedWithItsError) {
  struct Case {
    const char* story;
    std::function<void(const std::filesystem::path&)> make;
    std::int32_t number;
    std::string description;  // after the path, which every description names
  };
  const auto docx_with = [](std::string document) {
    return [document](const std::filesystem::path& path) {
      testing::Entries entries = MinimalDocx("");
      entries[2].second = document;
      WriteZip(path, entries);
    };
  };
  const Case cases[] = {
      {"not a zip", [](const auto& path) { testing::WriteFile(path, "PK but not a zip"); }, 5,
       " is not a zip package (Not a zip archive)"},
      {"no main document",
       [](const auto& path) {
         WriteZip(path, {MinimalDocx("").front(), {"readme.txt", "hello"}});
       },
       5, " has no main document (no _rels/.rels)"},
      {"malformed XML",
       docx_with("<?xml version=\"1.0\"?>\n<w:document><w:body><w:p></w:body></w:document>"), 5,
       ": part word/document.xml is not well-formed XML at line 2, column 28: Start-end tags "
       "mismatch"},
      {"a document type declaration",
       docx_with("<?xml version=\"1.0\"?><!DOCTYPE w:document><w:document/>"), 5,
       ": part word/document.xml holds a DOCTYPE declaration, which is refused"},
      {"an entity declaration",
       docx_with("<?xml version=\"1.0\"?><!--<!ENTITY e \"x\">--><w:document/>"), 5,
       ": part word/document.xml holds a ENTITY declaration, which is refused"},
      {"no body", docx_with("<w:document xmlns:w=\"x\"/>"), 5,
       ": part word/document.xml has no body"},
      {"a part declared larger than 256 MiB",
       [](const auto& path) {
         WriteZip(path, MinimalDocx("<w:p/>"));
         testing::PatchDeclaredSize(path, "word/document.xml", 0x10000001);
       },
       5, ": part word/document.xml is larger than 256 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    const std::filesystem::path path = NewTestFolder() / "bad.docx";
    c.make(path);
    const std::string description = "Invalid document: " + path.string() + c.description;
    EXPECT_TRUE(RaisesError([&] { LoadDocx(path); }, c.number, description));
  }
  const std::filesystem::path missing = NewTestFolder() / "missing.docx";
  EXPECT_TRUE(RaisesError([&] { LoadDocx(missing); }, 53, "File not found: " + missing.string()));
}

TEST(DocxLoad, WhatCannotBeReadFaithfullyIsRefused) {
  for (const testing::RefusedFile& file : testing::RefusedFiles()) {
    SCOPED_TRACE(file.story);
    const std::filesystem::path path = NewTestFolder() / "refused.docx";
    file.make(path);
    EXPECT_TRUE(RaisesError([&] { LoadDocx(path); }, 5,
                            "Invalid document: " + path.string() + file.description));
  }
}

TEST(DocxLoad, DeepNestingWithinTheBoundIsReadAndFilled) {
  // Smart tags nested 990 deep inside a paragraph in the body: 995 levels below the root.
  std::string open;
  std::string close;
  for (int i = 0; i < 990; ++i) {
    open += "<w:smartTag w:element=\"x\">";
    close += "</w:smartTag>";
  }
  const std::filesystem::path folder = NewTestFolder();
  const auto document =
      LoadDocx(MakeDocx(folder, "<w:p>" + open + TextRun("Pay !@#") + close + "</w:p>"));
  EXPECT_EQ(Delimited(document->Content()->Text()), Delimited("Pay !@#"));
  Write(*document, 4, 7, "ONE ONLY");
  SaveDocx(folder / "out.docx", *document);
  EXPECT_EQ(Delimited(LoadDocx(folder / "out.docx")->Content()->Text()), Delimited("Pay ONE ONLY"));
}

TEST(DocxLoad, FaultIsPlacedByTheLinesOfThePartAsStored) {
  // Line ends inside a tag and inside an attribute value, which parsing does not keep.
  const std::filesystem::path path = NewTestFolder() / "bad.docx";
  testing::Entries entries = MinimalDocx("");
  entries[2].second =
      "<?xml "
      "version=\"1.0\"?>\n<w:document\nxmlns:w=\"a\nb\"><w:body>\n<w:p></w:body></w:document>";
  WriteZip(path, entries);
  EXPECT_TRUE(RaisesError([&] { LoadDocx(path); }, 5,
                          "Invalid document: " + path.string() +
                              ": part word/document.xml is not well-formed XML at line 5, column "
                              "8: Start-end tags mismatch"));
}

TEST(DocxLoad, PartWhoseActualSizePassesTheCapIsRefused) {
  // The entry declares 10 bytes but holds 4,096.
  const std::filesystem::path path = NewTestFolder() / "lying.docx";
  WriteZip(path, {{"big.xml", std::string(4096, 'x')}});
  testing::PatchDeclaredSize(path, "big.xml", 10);
  const ZipPackage package = ZipPackage::Read(path.string());
  EXPECT_TRUE(RaisesError(
      [&] { package.ReadPart("big.xml", 1024); }, 5,
      "Invalid document: " + path.string() + ": part big.xml is larger than 1024 bytes"));
}

// --- Saving ---

TEST(DocxSave, SavingInPlaceReplacesTheFileWholeAndLeavesNothingBeside) {
  const std::filesystem::path folder = NewTestFolder();
  const std::filesystem::path path = MakeDocx(folder, "<w:p>" + TextRun("Pay !@#") + "</w:p>");
  const auto document = LoadDocx(path);
  Write(*document, 4, 7, "ONE ONLY");
  SaveDocx(path, *document);
  EXPECT_EQ(Delimited(LoadDocx(path)->Content()->Text()), Delimited("Pay ONE ONLY"));
  EXPECT_EQ(PackageProblems(path), "");
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(files, std::vector<std::string>{"in.docx"});

  // A file that cannot be written leaves the input as it was.
  const std::string before = testing::ReadFile(path);
  const std::filesystem::path unwritable = folder / "no such folder" / "out.docx";
  EXPECT_TRUE(RaisesError([&] { SaveDocx(unwritable, *document); }, 75,
                          "Path/File access error: " + unwritable.parent_path().string() +
                              ": cannot create a new file in the folder: No such file or "
                              "directory"));
  EXPECT_EQ(testing::ReadFile(path), before);
}

TEST(DocxSave, WrittenPartsAreDeflatedAndReadBackAsWritten) {
  // A package without settings: an edit rewrites the main part, a variable adds the settings.
  const std::filesystem::path folder = NewTestFolder();
  const auto document = LoadDocx(MakeDocx(folder, "<w:p>" + TextRun("Pay !@#") + "</w:p>"));
  Write(*document, 4, 7, "ONE  ONLY");
  document->Variables()->Add("UNIT1", "Rs");
  SaveDocx(folder / "out.docx", *document);

  constexpr std::int32_t kDeflated = 8;  // the zip method number of deflate
  const auto stored = testing::ReadStoredZip(folder / "out.docx");
  for (const char* part : {"word/document.xml", "word/settings.xml"}) {
    SCOPED_TRACE(part);
    EXPECT_EQ(stored.at(part).method, kDeflated);
  }
  EXPECT_EQ(PackageProblems(folder / "out.docx"), "");
  const DocumentData saved = LoadDocx(folder / "out.docx")->Data();
  EXPECT_EQ(Delimited(saved.text), Delimited("Pay ONE  ONLY"));
  EXPECT_EQ(saved.variables, (std::vector<VariableData>{{"UNIT1", "Rs"}}));
}

// Every character a variable can hold in the model either reaches the file as the strict
// reader reads it back, or the save is refused before anything is written.
TEST(DocxSave, VariablesReachTheFileExactlyOrTheSaveIsRefused) {
  struct Case {
    const char* story;
    std::string name;
    std::string value;
    const char* refusal;  // empty: saved
  };
  const Case cases[] = {
      {"tab, line feed, carriage return", "UNIT1", "Rs\tA\nB\rC", ""},
      {"markup characters and other scripts", "UNIT1", "a&b<c>\"d'e ₹ रुपये", ""},
      {"a line break of the parameter block", "UNIT1", "Rs\vX",
       "the document variable \"UNIT1\" holds U+000B"},
      {"a NUL", "UNIT1", std::string("Rs\0X", 4), "the document variable \"UNIT1\" holds U+0000"},
      {"another control character", "UNIT2", "\x1f",
       "the document variable \"UNIT2\" holds U+001F"},
      {"a byte that is not UTF-8", "KCASE", "UP\xffPER",
       "the document variable \"KCASE\" holds the byte 0xFF (not UTF-8)"},
      {"U+FFFE", "UNIT1", "\xef\xbf\xbe", "the document variable \"UNIT1\" holds U+FFFE"},
      {"a control character in the name", "UNIT\f1", "Rs",
       "the name of the document variable \"UNIT\f1\" holds U+000C"},
  };
  for (const Case& c : cases) {
    for (const bool in_place : {false, true}) {
      SCOPED_TRACE(std::string(c.story) + (in_place ? ", in place" : ", to a new file"));
      const std::filesystem::path folder = NewTestFolder();
      const std::filesystem::path input = MakeDocx(folder, "<w:p>" + TextRun("Pay !@#") + "</w:p>");
      const std::filesystem::path output = in_place ? input : folder / "out.docx";
      const std::string before = testing::ReadFile(input);
      const auto document = LoadDocx(input);
      document->Variables()->Add(c.name, c.value);
      if (*c.refusal == '\0') {
        SaveDocx(output, *document);
        EXPECT_EQ(PackageProblems(output), "");
        EXPECT_EQ(testing::StrictReaderVariables(output),
                  (std::vector<std::pair<std::string, std::string>>{{c.name, c.value}}));
        continue;
      }
      EXPECT_TRUE(RaisesError([&] { SaveDocx(output, *document); }, 5,
                              "Cannot save the document: " + std::string(c.refusal) +
                                  ", which a .docx document cannot hold"));
      EXPECT_EQ(testing::ReadFile(input), before);
      std::vector<std::string> files;
      for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files.push_back(entry.path().filename().string());
      }
      EXPECT_EQ(files, std::vector<std::string>{"in.docx"});
    }
  }
}

// A package that holds such a character already (a lenient writer made it) is not the
// run's doing: saving it unchanged keeps it as it was instead of refusing the save.
TEST(DocxSave, WhatThePackageHeldAlreadyIsKept) {
  const std::filesystem::path folder = NewTestFolder();
  const std::string settings =
      "<w:docVars><w:docVar w:name=\"OLD\" w:val=\"a&#11;b\"/></w:docVars>";
  const auto document =
      LoadDocx(MakeDocx(folder, "<w:p>" + TextRun("Pay !@#") + "</w:p>", &settings));
  ASSERT_EQ(document->Data().variables, (std::vector<VariableData>{{"OLD", "a\vb"}}));
  Write(*document, 4, 7, "ONE");
  SaveDocx(folder / "out.docx", *document);
  EXPECT_EQ(LoadDocx(folder / "out.docx")->Data().variables,
            (std::vector<VariableData>{{"OLD", "a\vb"}}));
}

// A part written again holds the document's own values as well as the run's, and each
// passes the same check: a control character that a lenient writer let into the document
// is refused as one the run wrote would be, and nothing is written.
TEST(DocxSave, WhatTheDocumentHeldIsCheckedWhenItsPartIsWrittenAgain) {
  struct Case {
    const char* story;
    std::string body;
    std::string settings;
    bool add_variable;    // else the marker is filled
    std::string refusal;  // after "Cannot save the document: "; "PART" stands for the part
  };
  const std::string pay = "<w:p>" + TextRun("Pay !@#") + "</w:p>";
  const Case cases[] = {
      {"a raw control character in a variable of the settings", pay,
       "<w:docVars><w:docVar w:name=\"NOTE\" w:val=\"a\x08"
       "b\"/></w:docVars>",
       true, "the document variable \"NOTE\" holds U+0008"},
      {"a reference to a control character in a variable", pay,
       "<w:docVars><w:docVar w:name=\"OLD\" w:val=\"a&#11;b\"/></w:docVars>", true,
       "the document variable \"OLD\" holds U+000B"},
      {"a control character in the name of a variable", pay,
       "<w:docVars><w:docVar w:name=\"N&#1;\" w:val=\"x\"/></w:docVars>", true,
       "the name of the document variable \"N\x01\" holds U+0001"},
      {"a control character in the settings outside the variables", pay,
       "<w:attachedTemplate w:val=\"a\x02"
       "b\"/>",
       true, "PART word/settings.xml holds U+0002"},
      {"a control character in text outside the edit", pay + "<w:p>" + TextRun("x\x07y") + "</w:p>",
       "", false, "PART word/document.xml holds U+0007"},
      {"a control character in an attribute outside the edit",
       "<w:p><w:pPr><w:pStyle w:val=\"S&#27;\"/></w:pPr>" + TextRun("Pay !@#") + "</w:p>", "",
       false, "PART word/document.xml holds U+001B"},
      {"U+FFFF in text outside the edit", pay + "<w:p>" + TextRun("\xEF\xBF\xBF") + "</w:p>", "",
       false, "PART word/document.xml holds U+FFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    const std::filesystem::path folder = NewTestFolder();
    const std::filesystem::path input = MakeDocx(folder, c.body, &c.settings);
    const std::string before = testing::ReadFile(input);
    const auto document = LoadDocx(input);
    if (c.add_variable) {
      document->Variables()->Add("UNIT1", "Rs");
    } else {
      Write(*document, 4, 7, "ONE");
    }
    std::string refusal = c.refusal;
    if (refusal.starts_with("PART ")) refusal = input.string() + ": part " + refusal.substr(5);
    for (const std::filesystem::path& output : {folder / "out.docx", input}) {
      EXPECT_TRUE(RaisesError(
          [&] { SaveDocx(output, *document); }, 5,
          "Cannot save the document: " + refusal + ", which a .docx document cannot hold"));
    }
    EXPECT_EQ(testing::ReadFile(input), before);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      files.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(files, std::vector<std::string>{"in.docx"});
  }
}

// A part is looked through as the writer gives it, a piece at a time: a reference or U+FFFF
// cut between two pieces is found as one that is whole, and a tab's reference is no fault.
TEST(DocxSave, WhatXmlCannotHoldIsFoundWhereverThePiecesAreCut) {
  struct Case {
    std::string text;
    std::optional<char32_t> found;
  };
  const Case cases[] = {{"<w:t>a&#08;b</w:t>", U'\x08'},
                        {"<w:t>a&#31;b</w:t>", U'\x1F'},
                        {"<w:t a=\"&#09;&#10;&#13;\">&amp;#08;</w:t>", std::nullopt},
                        {"<w:t>a\xEF\xBF\xBF"
                         "b</w:t>",
                         U'\xFFFF'},
                        {"<w:t>a\xEF\xBF\xBE"
                         "b</w:t>",
                         U'\xFFFE'},
                        {"<w:t>a\xEF\xBF\xBD"
                         "b</w:t>",
                         std::nullopt}};
  for (const Case& c : cases) {
    for (std::size_t first = 0; first <= c.text.size(); ++first) {
      for (std::size_t second = first; second <= c.text.size(); ++second) {
        SCOPED_TRACE(c.text + " cut at " + std::to_string(first) + " and " +
                     std::to_string(second));
        UnwritableFinder finder;
        finder.Feed(std::string_view(c.text).substr(0, first));
        finder.Feed(std::string_view(c.text).substr(first, second - first));
        finder.Feed(std::string_view(c.text).substr(second));
        ASSERT_EQ(finder.Found(), c.found);
      }
    }
  }
}

// A part written again for an edit is the part as it was but for the edit: the line end
// behind the declaration, the space behind the root, empty elements written with an end
// tag or as an empty-element tag each as the document has them.
TEST(DocxSave, BytesOutsideTheEditAreKept) {
  const auto part = [](std::string_view texts) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<!-- made by "
           "hand -->\n<w:document " +
           std::string(testing::kWordNamespaces) +
           "><w:body><w:p><w:pPr><w:pStyle w:val=\"Normal\"/><w:rPr></w:rPr></w:pPr><w:r><w:rPr>"
           "<w:b/><w:i></w:i></w:rPr>" +
           std::string(texts) +
           "</w:r></w:p><w:p><w:r><w:rPr></w:rPr><w:t></w:t></w:r><w:bookmarkStart "
           "w:id=\"0\" w:name=\"A\"></w:bookmarkStart><w:bookmarkEnd w:id=\"0\"/></w:p>"
           "<w:sectPr></w:sectPr></w:body></w:document>\r\n";
  };
  const std::string settings =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:settings " +
      std::string(testing::kWordNamespaces) + "><w:zoom w:percent=\"100\"></w:zoom><w:compat/>";
  const std::filesystem::path folder = NewTestFolder();
  testing::Entries entries = MinimalDocx("", &settings);
  entries[2].second = part("<w:t xml:space=\"preserve\">Pay !@#</w:t>");
  entries.back().second = settings + "</w:settings>";
  WriteZip(folder / "in.docx", entries);
  const auto document = LoadDocx(folder / "in.docx");
  Write(*document, 4, 7, "ONE ONLY");
  document->Variables()->Add("UNIT1", "Rs");
  SaveDocx(folder / "out.docx", *document);
  const auto saved = ReadZip(folder / "out.docx");
  // The edit itself splits the text where the words go in.
  EXPECT_EQ(saved.at("word/document.xml"),
            part("<w:t xml:space=\"preserve\">Pay </w:t><w:t xml:space=\"preserve\">ONE "
                 "ONLY</w:t>"));
  EXPECT_EQ(saved.at("word/settings.xml"),
            settings +
                "<w:docVars><w:docVar w:name=\"UNIT1\" w:val=\"Rs\"/></w:docVars>"
                "</w:settings>");
  EXPECT_EQ(PackageProblems(folder / "out.docx"), "");
}

TEST(DocxSave, DocumentNotLoadedFromADocxIsRefused) {
  const auto document = host::memory::NewMemoryDocument({.text = "plain"});
  const std::filesystem::path path = NewTestFolder() / "out.docx";
  EXPECT_TRUE(RaisesError([&] { SaveDocx(path, *document); }, 5,
                          "Cannot save the document: the document was not loaded from a .docx "
                          "file"));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(DocxSave, WordProcessorReadsTheSavedText) {
  ASSERT_EQ(std::system("command -v soffice > /dev/null 2>&1"), 0)
      << "LibreOffice must be installed (scripts/install-deps installs it)";
  const std::filesystem::path folder = NewTestFolder();
  const auto document =
      LoadDocx(MakeDocx(folder, "<w:p>" + TextRun("Pay !@", kBold) + TextRun("#") + "</w:p><w:p>" +
                                    TextRun("₹ end") + "</w:p>"));
  Write(*document, 4, 7, "ONE  RUPEE  Only\rnext");
  SaveDocx(folder / "out.docx", *document);
  const std::string command = "cd '" + folder.string() + "' && HOME='" + folder.string() +
                              "' soffice --headless -env:UserInstallation=file://" +
                              folder.string() +
                              "/profile --convert-to txt:Text out.docx "
                              "> /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(Delimited(testing::ReadFile(folder / "out.txt")),
            Delimited("\xEF\xBB\xBFPay ONE  RUPEE  Only\nnext\n₹ end\n"));
}

}  // namespace
}  // namespace docx
