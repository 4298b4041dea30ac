// The stories of a .docx beyond its main text: partners in a text box (both its copies), a
// header, a footer, a footnote, an endnote and a comment receive the words as in the main
// text; a base bookmark in a text box selects there; the main text alone is searched. Every
// saved file is read back by this host, by the strict reader, and by the office.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/document_host.h"
#include "host/docx/docx_document.h"
#include "host/docx/docx_fixture.h"
#include "vb/error_testing.h"
#include "vb/text_testing.h"

namespace docx {
namespace {

using host::memory::MemoryDocument;
using testing::BookmarkTexts;
using testing::RelatedPart;
using vb::testing::Delimited;
using vb::testing::RaisesError;

// The leading blank and the doubled blanks are part of the expected value. The tests compare this
// string exactly, in this host, in the strict reader and after the office, so a writer or reader
// that trims or collapses white space fails here.
constexpr char kWords[] = " RS.  TWO HUNDRED FIFTY  ONLY";

// A paragraph holding "In words: " and the bookmark `name` over `old` (XML of runs).
std::string PartnerParagraph(const std::string& name, int id,
                             const std::string& old = "<w:r><w:t>old</w:t></w:r>") {
  // The start and end markers pair by `id`, while the name stands on the start marker alone, so
  // each call within one part needs an id of its own. The "In words: " run lies outside the
  // bookmark and has to outlast an edit of the partner. `old` goes in as it is, so it must be
  // well-formed runs.
  return "<w:p><w:r><w:t xml:space=\"preserve\">In words: </w:t></w:r><w:bookmarkStart w:id=\"" +
         std::to_string(id) + "\" w:name=\"" + name + "\"/>" + old + "<w:bookmarkEnd w:id=\"" +
         std::to_string(id) + "\"/></w:p>";
}

// The main text's first paragraph: the base bookmark AMT over the figures.
const std::string kFiguresParagraph =
    "<w:p><w:r><w:t xml:space=\"preserve\">Pay </w:t></w:r><w:bookmarkStart w:id=\"0\" "
    "w:name=\"AMT\"/><w:r><w:t>250</w:t></w:r><w:bookmarkEnd w:id=\"0\"/></w:p>";

// These two entries take the ids -1 and 0, so the real footnote in the footnote case has to use 1,
// which is also the id its reference in the main text gives.
const std::string kFootnoteSeparators =
    "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p>"
    "</w:footnote><w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r>"
    "<w:continuationSeparator/></w:r></w:p></w:footnote>";

// A document with a partner in one story, and where that partner lives.
struct StoryCase {
  // Names the case in the trace of a failing expectation.
  const char* story;
  std::string body;
  // What the body refers to by relationship. The header and footer bodies ask for the id "rIdP1",
  // so the first entry here has to receive exactly that id when the package is put together.
  std::vector<RelatedPart> parts;
  std::string part;  // the entry that holds the partner
  // The partner's bookmark name, the same in both copies where the partner stands in a text box.
  std::string partner;
  int copies = 1;  // how many copies of the partner the part holds
  // Whether the office keeps the bookmark: it keeps a comment's text, not its bookmarks.
  bool office_keeps_bookmark = true;
};

// In every case the main text opens with the base bookmark AMT over "250" and one partner over
// "old" stands elsewhere. The test relies on this: it expects two bookmarks per document and no
// "old" in the main text, so a new case has to keep to both.
std::vector<StoryCase> StoryCases() {
  std::vector<StoryCase> cases;
  // Both copies carry the same bookmark name but ids of their own, 10 and 11. The document still
  // counts them as one bookmark, and the closing 2 makes the strict reader's check expect the
  // words twice in word/document.xml.
  cases.push_back(
      {"a text box, both its copies",
       kFiguresParagraph + "<w:p>" +
           testing::TextBoxRun(PartnerParagraph("AMT_BOX", 10), PartnerParagraph("AMT_BOX", 11)) +
           "</w:p>",
       {},
       "word/document.xml",
       "AMT_BOX",
       2});
  // The section properties come last in the body and tie the header in through its relationship
  // id. The last two strings tell the test to look for AMT_HEAD in the header's own part instead
  // of in the main text.
  cases.push_back({"a header",
                   kFiguresParagraph +
                       "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdP1\"/>"
                       "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>",
                   {{"header", "word/header1.xml", "header+xml",
                     testing::PartXml("w:hdr", PartnerParagraph("AMT_HEAD", 10))}},
                   "word/header1.xml",
                   "AMT_HEAD"});
  cases.push_back({"a footer",
                   kFiguresParagraph +
                       "<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rIdP1\"/>"
                       "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>",
                   {{"footer", "word/footer1.xml", "footer+xml",
                     testing::PartXml("w:ftr", PartnerParagraph("AMT_FOOT", 10))}},
                   "word/footer1.xml",
                   "AMT_FOOT"});
  // The reference in the main text and the note in the part meet through the id 1. The separators
  // go ahead of the note, and the partner's paragraph is the whole of the note.
  cases.push_back(
      {"a footnote",
       kFiguresParagraph + "<w:p><w:r><w:t>See</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/>"
                           "</w:r></w:p>",
       {{"footnotes", "word/footnotes.xml", "footnotes+xml",
         testing::PartXml("w:footnotes", kFootnoteSeparators + "<w:footnote w:id=\"1\">" +
                                             PartnerParagraph("AMT_NOTE", 10) + "</w:footnote>")}},
       "word/footnotes.xml",
       "AMT_NOTE"});
  // Built like the footnote but without separator entries, so a notes part that holds nothing but
  // a real note is covered as well.
  cases.push_back(
      {"an endnote",
       kFiguresParagraph + "<w:p><w:r><w:t>See</w:t></w:r><w:r><w:endnoteReference w:id=\"1\"/>"
                           "</w:r></w:p>",
       {{"endnotes", "word/endnotes.xml", "endnotes+xml",
         testing::PartXml("w:endnotes", "<w:endnote w:id=\"1\">" + PartnerParagraph("AMT_END", 10) +
                                            "</w:endnote>")}},
       "word/endnotes.xml",
       "AMT_END"});
  // The comment and the base bookmark AMT both have the id 0, in different kinds of element, and
  // the saved file must still pass the strict reader. The copies are spelled out as 1 just to
  // reach the last field, which turns off the search for the bookmark in the office's file.
  cases.push_back({"a comment",
                   kFiguresParagraph +
                       "<w:p><w:commentRangeStart w:id=\"0\"/><w:r><w:t>Checked</w:t></w:r>"
                       "<w:commentRangeEnd w:id=\"0\"/><w:r><w:commentReference w:id=\"0\"/>"
                       "</w:r></w:p>",
                   {{"comments", "word/comments.xml", "comments+xml",
                     testing::PartXml("w:comments",
                                      "<w:comment w:id=\"0\" w:author=\"Clerk\" "
                                      "w:date=\"2027-01-01T00:00:00Z\">" +
                                          PartnerParagraph("AMT_NOTE", 10) + "</w:comment>")}},
                   "word/comments.xml",
                   "AMT_NOTE",
                   1,
                   false});
  // Joins the two harder cases: the partner is doubled and also lies outside the main part. An
  // edit has to reach both copies inside word/header1.xml, where the strict reader is expected to
  // find the words twice.
  cases.push_back(
      {"a text box in a header",
       kFiguresParagraph + "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdP1\"/>"
                           "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>",
       {{"header", "word/header1.xml", "header+xml",
         testing::PartXml("w:hdr", "<w:p>" +
                                       testing::TextBoxRun(PartnerParagraph("AMT_BOX", 10),
                                                           PartnerParagraph("AMT_BOX", 11)) +
                                       "</w:p>")}},
       "word/header1.xml",
       "AMT_BOX",
       2});
  return cases;
}

// What the converter does with one partner: select it, replace its text by the words and
// make the bookmark again over them.
void WritePartner(MemoryDocument& document, const std::string& name, const std::string& words) {
  // The order matters. The bookmark has to be selected while it still exists, because its range is
  // what tells SetText which text to replace. Deleting it leaves that selection in place, and
  // after SetText the selection covers the new words, so its range is what the new bookmark of the
  // same name is laid over.
  document.Selection()->GoTo(host::kGoToBookmark, name);
  const auto bookmark = document.Bookmarks()->Item(name);
  bookmark->Select();
  bookmark->Delete();
  document.Selection()->SetText(words);
  document.Bookmarks()->Add(name, *document.Selection()->Range());
}

// Converts every file to OpenDocument text in one run of a throw-away office; answers the
// converted files' paths, in order.
std::vector<std::filesystem::path> OfficeConverted(
    const std::filesystem::path& folder, const std::vector<std::filesystem::path>& files) {
  // Without the office the answer is an empty list, and callers skip their office checks by
  // looping over it or testing for empty. Where the environment variable CI is set, the
  // expectation fails first, so a missing office cannot pass unnoticed there.
  if (std::system("command -v soffice > /dev/null 2>&1") != 0) {
    EXPECT_EQ(std::getenv("CI"), nullptr) << "CI runs the office: soffice must be installed";
    return {};
  }
  // HOME and the profile both lie in the test's folder, so the run neither reads nor changes the
  // user's own office settings. The `cd` makes the relative output folder "odt" land inside the
  // test's folder, where the paths below expect it.
  std::string command = "cd '" + folder.string() + "' && HOME='" + folder.string() +
                        "' soffice --headless -env:UserInstallation=file://" + folder.string() +
                        "/profile --convert-to odt --outdir odt";
  // All files go into one command, so the office starts once for the whole list instead of once
  // per file.
  for (const auto& file : files) command += " '" + file.string() + "'";
  command += " > /dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::vector<std::filesystem::path> converted;
  for (const auto& file : files) {
    // The office's output name is derived, not read back: "out0.docx" becomes "odt/out0.odt" under
    // the folder. Since `filename()` gives a new path, changing its extension leaves the caller's
    // entry alone. Results keep the order of `files`, so index i still matches the caller's case
    // i.
    converted.push_back(folder / "odt" / file.filename().replace_extension(".odt"));
  }
  return converted;
}

// Each case goes through load, edit, save and two readings, and the saved files are gathered for a
// single office run at the end. That is why the file names carry the case's index: files sharing a
// name would overwrite each other before the office sees them.
TEST(DocxStories, PartnersInEveryStoryReceiveTheWords) {
  const std::filesystem::path folder = testing::NewTestFolder();
  std::vector<std::filesystem::path> saved;
  const std::vector<StoryCase> cases = StoryCases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const StoryCase& c = cases[i];
    SCOPED_TRACE(c.story);
    const std::filesystem::path in = folder / ("in" + std::to_string(i) + ".docx");
    testing::WriteZip(in, testing::DocxWithParts(c.body, c.parts));
    const auto document = LoadDocx(in);

    // The partner is in the document's collection with its text; the main text is what
    // Content reads and searches, without the story's text.
    ASSERT_EQ(document->Bookmarks()->Item(c.partner)->Range()->Text(), "old");
    // AMT and the partner. A text box's two copies count as one bookmark, so this stays 2 although
    // the file then holds three start markers.
    EXPECT_EQ(document->Bookmarks()->Count(), 2);
    const auto content = document->Content();
    EXPECT_EQ(content->Text().find("old"), std::string::npos);
    EXPECT_FALSE(content->FindExecute("old"));

    // The selection holds the base bookmark only; the partner receives the words.
    document->Bookmarks()->Item("AMT")->Select();
    // Asserted before the edit, because a run finds its base bookmark through the selection. A
    // partner from another story showing up here would make the count 2.
    ASSERT_EQ(document->Selection()->Bookmarks()->Count(), 1);
    WritePartner(*document, c.partner, kWords);
    EXPECT_EQ(document->Bookmarks()->Item(c.partner)->Range()->Text(), kWords);
    const std::filesystem::path out = folder / ("out" + std::to_string(i) + ".docx");
    SaveDocx(out, *document);

    // This host, the strict reader: the words once in each copy of the partner, and the
    // bookmark over exactly them.
    EXPECT_EQ(LoadDocx(out)->Bookmarks()->Item(c.partner)->Range()->Text(), kWords);
    // The strict reader describes problems as text, so an empty string means that it found none.
    // Comparing with "" prints the problems themselves on failure.
    EXPECT_EQ(testing::StrictReaderProblems(out), "");
    const BookmarkTexts texts = testing::StrictReaderBookmarks(out);
    // The texts are keyed by part and then by bookmark name, with one entry for each copy found.
    // The parentheses build a vector of `copies` equal strings: two copies give the words twice.
    // An edit that reached one copy and left the other at "old" fails here.
    EXPECT_EQ(texts.at(c.part).at(c.partner),
              std::vector<std::string>(static_cast<std::size_t>(c.copies), kWords));
    // The base bookmark must come through untouched, as one entry that still reads "250".
    EXPECT_EQ(texts.at("word/document.xml").at("AMT"), std::vector<std::string>{"250"});
    saved.push_back(out);
  }

  // The office opens each and finds the partner over the words.
  const std::vector<std::filesystem::path> converted = OfficeConverted(folder, saved);
  for (std::size_t i = 0; i < converted.size(); ++i) {
    SCOPED_TRACE(cases[i].story);
    const BookmarkTexts texts = testing::StrictReaderBookmarks(converted[i], true);
    // The comment's bookmark is gone after the conversion, so its text is looked up under the
    // annotation element's name instead. The second argument `true` above makes the reader treat
    // the file as OpenDocument.
    const std::string name =
        cases[i].office_keeps_bookmark ? cases[i].partner : "office:annotation";
    // Gathered over all parts, because an OpenDocument file keeps headers and footers in another
    // entry than the body, and the test need not know which.
    std::vector<std::string> found;
    for (const auto& [part, bookmarks] : texts) {
      if (const auto it = bookmarks.find(name); it != bookmarks.end()) {
        found.insert(found.end(), it->second.begin(), it->second.end());
      }
    }
    // One entry is expected even for the text boxes: the two copies in the .docx are alternatives
    // for the same box, and the office takes one of them.
    if (cases[i].office_keeps_bookmark) {
      EXPECT_EQ(found, std::vector<std::string>{kWords});
    } else {
      // An annotation can hold more than the partner's paragraph, so the paragraph is searched for
      // within it. The search string runs from "In words: " to the paragraph's end, which shows
      // that nothing was left behind after the words.
      ASSERT_EQ(found.size(), 1u);
      EXPECT_NE(found[0].find(std::string("In words: ") + kWords + "\r"), std::string::npos)
          << Delimited(found[0]);
    }
  }
}

// The partner's text as each reader has it after the office opened the file: this test's
// reader over the office's OpenDocument file.
std::vector<std::string> OfficeBookmarkTexts(const std::filesystem::path& converted,
                                             const std::string& name) {
  // Gathers the entries under `name` from every part, so a bookmark found twice gives two strings
  // and a missing one gives an empty list. An element name such as "office:text" works as well as
  // a bookmark's name.
  std::vector<std::string> found;
  for (const auto& [part, bookmarks] : testing::StrictReaderBookmarks(converted, true)) {
    if (const auto it = bookmarks.find(name); it != bookmarks.end()) {
      found.insert(found.end(), it->second.begin(), it->second.end());
    }
  }
  return found;
}

// Here the base bookmark is in the box and the partner in the main text, the reverse of the story
// cases. This checks that a selection can stand inside a text box and that an edit made there
// reaches both copies.
TEST(DocxStories, ABaseBookmarkInATextBoxIsSelectedThere) {
  const std::filesystem::path folder = testing::NewTestFolder();
  const std::string figures =
      "<w:p><w:bookmarkStart w:id=\"ID\" w:name=\"AMT\"/><w:r><w:t>250</w:t></w:r>"
      "<w:bookmarkEnd w:id=\"ID\"/></w:p>";
  // Puts `id` in place of each "ID", quotes included, so the start and end markers change together
  // and still pair. The loop ends because a replaced value such as "1" no longer matches the
  // pattern.
  const auto copy = [&](const char* id) {
    std::string paragraph = figures;
    for (std::size_t at; (at = paragraph.find("\"ID\"")) != std::string::npos;) {
      paragraph.replace(at, 4, std::string("\"") + id + "\"");
    }
    return paragraph;
  };
  testing::WriteZip(folder / "in.docx",
                    testing::MinimalDocx("<w:p>" + testing::TextBoxRun(copy("1"), copy("2")) +
                                         "</w:p>" + PartnerParagraph("AMT_1", 3)));
  const auto document = LoadDocx(folder / "in.docx");

  // Selecting the base bookmark selects its figures in the box, and the selection holds it.
  document->Bookmarks()->Item("AMT")->Select();
  // The selection reads the figures once, although the file holds them in two copies.
  EXPECT_EQ(document->Selection()->Text(), "250");
  const auto in_selection = document->Selection()->Bookmarks();
  ASSERT_EQ(in_selection->Count(), 1);
  EXPECT_EQ(in_selection->Item(1)->Name(), "AMT");

  // The run writes the figures back as it read them, then the partner in the main text.
  document->Selection()->SetText("250.5");
  WritePartner(*document, "AMT_1", kWords);
  SaveDocx(folder / "out.docx", *document);

  EXPECT_EQ(testing::StrictReaderProblems(folder / "out.docx"), "");
  const BookmarkTexts texts = testing::StrictReaderBookmarks(folder / "out.docx");
  // Two entries for AMT, one for each copy in the box, and both must have changed. AMT_1 is in the
  // main text and so has one.
  EXPECT_EQ(texts.at("word/document.xml").at("AMT"), (std::vector<std::string>{"250.5", "250.5"}));
  EXPECT_EQ(texts.at("word/document.xml").at("AMT_1"), std::vector<std::string>{kWords});
  const auto converted = OfficeConverted(folder, {folder / "out.docx"});
  if (!converted.empty()) {
    EXPECT_EQ(OfficeBookmarkTexts(converted[0], "AMT"), std::vector<std::string>{"250.5"});
    EXPECT_EQ(OfficeBookmarkTexts(converted[0], "AMT_1"), std::vector<std::string>{kWords});
  }
}

// Bookmark positions count characters, so every piece of run content must take up as many
// positions as the text that is read for it. The test puts one element at a time between "a" and
// "b" and checks both the text and the length.
TEST(DocxCharacters, RunContentThatShowsAsACharacterCountsAsOne) {
  struct Case {
    const char* content;  // between "a" and "b" in a partner
    std::string reads;
  };
  // A symbol's code is read as hexadecimal: F0FC stays U+F0FC, and 64 in the Symbol font becomes
  // U+F064, in the private use area, while 2713 in Arial stays as it is. A code that is no number
  // ("zz") or is a surrogate (D800) reads as the replacement character U+FFFD. Tabs of both kinds
  // read alike, a plain break and `w:cr` give a vertical tab, and a page break gives a form feed.
  // The footnote reference reads as nothing.
  const std::vector<Case> cases = {
      {"<w:sym w:font=\"Wingdings\" w:char=\"F0FC\"/>", "\uF0FC"},
      {"<w:sym w:font=\"Symbol\" w:char=\"64\"/>", "\uF064"},
      {"<w:sym w:font=\"Arial\" w:char=\"2713\"/>", "\u2713"},
      {"<w:sym w:font=\"Wingdings\" w:char=\"zz\"/>", "\uFFFD"},
      {"<w:sym w:font=\"Wingdings\" w:char=\"D800\"/>", "\uFFFD"},
      {"<w:softHyphen/>", "\u00AD"},
      {"<w:noBreakHyphen/>", "\u2011"},
      {"<w:tab/>", "\t"},
      {"<w:ptab w:relativeTo=\"margin\" w:alignment=\"right\" w:leader=\"none\"/>", "\t"},
      {"<w:cr/>", "\v"},
      {"<w:br/>", "\v"},
      {"<w:br w:type=\"page\"/>", "\f"},
      {"<w:footnoteReference w:id=\"1\"/>", ""},
  };
  const std::filesystem::path folder = testing::NewTestFolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    testing::WriteZip(
        folder / "in.docx",
        testing::MinimalDocx(PartnerParagraph(
            "AMT_1", 1, std::string("<w:r><w:t>a</w:t>") + c.content + "<w:t>b</w:t></w:r>")));
    const auto range = LoadDocx(folder / "in.docx")->Bookmarks()->Item("AMT_1")->Range();
    EXPECT_EQ(Delimited(range->Text()), Delimited("a" + c.reads + "b"));
    // The length comes from whether `reads` is empty, not from its size, because a std::string
    // counts bytes: U+F0FC is three bytes in UTF-8 but one position. With a character between "a"
    // and "b" the range spans 3, and with the footnote reference it spans 2.
    EXPECT_EQ(range->End() - range->Start(), c.reads.empty() ? 2 : 3);
  }
}

// Both elements close the bookmark's last run behind its text. If either had no position of its
// own, the partner's range would end before it, and it would be left standing beside the new
// words.
TEST(DocxCharacters, ASymbolAndAnOptionalHyphenAtAPartnersEndGoWithIt) {
  const std::filesystem::path folder = testing::NewTestFolder();
  testing::WriteZip(
      folder / "in.docx",
      testing::MinimalDocx(PartnerParagraph(
          "AMT_1", 1,
          "<w:r><w:t>TWENTY FIVE ONLY</w:t><w:softHyphen/><w:sym w:font=\"Wingdings\" "
          "w:char=\"F0FC\"/></w:r>")));
  const auto document = LoadDocx(folder / "in.docx");
  EXPECT_EQ(document->Bookmarks()->Item("AMT_1")->Range()->Text(), "TWENTY FIVE ONLY\u00AD\uF0FC");
  WritePartner(*document, "AMT_1", kWords);
  SaveDocx(folder / "out.docx", *document);

  // Nothing of the old text stays inside the partner, nor anywhere in the part.
  EXPECT_EQ(testing::StrictReaderProblems(folder / "out.docx"), "");
  EXPECT_EQ(testing::StrictReaderBookmarks(folder / "out.docx").at("word/document.xml").at("AMT_1"),
            std::vector<std::string>{kWords});
  // The part's raw XML is searched too, so that a leftover element shows even if a reader passes
  // over it in silence.
  const std::string part = testing::ReadZip(folder / "out.docx").at("word/document.xml");
  EXPECT_EQ(part.find("w:sym"), std::string::npos);
  EXPECT_EQ(part.find("w:softHyphen"), std::string::npos);
  // The blank that ends "In words: " and the one that starts the words both remain, so the text
  // has two blanks there. The last paragraph's mark is not part of what Content reads.
  EXPECT_EQ(Delimited(LoadDocx(folder / "out.docx")->Content()->Text()),
            Delimited(std::string("In words: ") + kWords));
  const auto converted = OfficeConverted(folder, {folder / "out.docx"});
  if (!converted.empty()) {
    EXPECT_EQ(OfficeBookmarkTexts(converted[0], "AMT_1"), std::vector<std::string>{kWords});
  }
}

// The way back for the two hyphens: characters in the text that is set must be saved as the
// elements they would be read from, not as plain characters inside a `w:t`.
TEST(DocxCharacters, HyphensWrittenBecomeTheHyphensOfTheDocument) {
  const std::filesystem::path folder = testing::NewTestFolder();
  testing::WriteZip(folder / "in.docx", testing::MinimalDocx(PartnerParagraph("AMT_1", 1)));
  const auto document = LoadDocx(folder / "in.docx");
  WritePartner(*document, "AMT_1", "TWENTY\u00ADFIVE\u2011ONLY");
  SaveDocx(folder / "out.docx", *document);
  const std::string part = testing::ReadZip(folder / "out.docx").at("word/document.xml");
  // Each hyphen splits the text into a `w:t` of its own on either side, all within one run. The
  // pieces are expected without an xml:space attribute, as they hold no blanks. The search stops
  // at the second hyphen, and the reading below covers "ONLY".
  EXPECT_NE(part.find("<w:t>TWENTY</w:t><w:softHyphen/><w:t>FIVE</w:t><w:noBreakHyphen/>"),
            std::string::npos)
      << part;
  EXPECT_EQ(LoadDocx(folder / "out.docx")->Bookmarks()->Item("AMT_1")->Range()->Text(),
            "TWENTY\u00ADFIVE\u2011ONLY");
  EXPECT_EQ(testing::StrictReaderBookmarks(folder / "out.docx").at("word/document.xml").at("AMT_1"),
            std::vector<std::string>{"TWENTY\u00ADFIVE\u2011ONLY"});
}

// Paragraphs in a block content control, or plain: `wrap` puts the control around them.
std::string Control(const std::string& paragraphs, bool wrap) {
  // Without `wrap` the paragraphs come back unchanged, so one body builder yields two documents
  // that differ in the control alone.
  return wrap ? "<w:sdt><w:sdtPr><w:alias w:val=\"Amount\"/><w:id w:val=\"7\"/></w:sdtPr>"
                "<w:sdtContent>" +
                    paragraphs + "</w:sdtContent></w:sdt>"
              : paragraphs;
}

// The plain document serves as the measure for the one with the control: after the same edit both
// must read the same. This way the test need not spell out how paragraphs join when an edit
// crosses a boundary.
TEST(DocxContentControls, APartnerAroundABlockControlIsEditedAsAroundPlainParagraphs) {
  const std::string start = "<w:bookmarkStart w:id=\"1\" w:name=\"AMT_1\"/>";
  const std::string end = "<w:bookmarkEnd w:id=\"1\"/>";
  const std::string old = "<w:p><w:r><w:t>old</w:t></w:r></w:p>";
  const std::string next = "<w:p><w:r><w:t>next</w:t></w:r></w:p>";
  struct Case {
    const char* story;
    // A plain function pointer, so the lambdas below can capture nothing and receive the markers
    // and paragraphs as arguments. Those that build paragraphs of their own leave the unused
    // parameters unnamed.
    std::string (*body)(bool wrap, const std::string& start, const std::string& end,
                        const std::string& old, const std::string& next);
    std::string partner;  // its text before
  };
  // The first case has its markers between blocks, so the partner takes in the paragraph mark and
  // reads "old\r". The next two cross the control's edge in one direction and then the other, so
  // replacing "old\rtail" has to join a paragraph inside with one outside. The last leaves no
  // paragraph behind the control, which an edit at the document's end must cope with.
  const std::vector<Case> cases = {
      {"around the whole control",
       [](bool wrap, const std::string& s, const std::string& e, const std::string& o,
          const std::string& n) { return s + Control(o, wrap) + e + n; },
       "old\r"},
      {"from a plain paragraph into the control",
       [](bool wrap, const std::string& s, const std::string& e, const std::string&,
          const std::string& n) {
         return "<w:p><w:r><w:t>Pay</w:t></w:r>" + s + "<w:r><w:t>old</w:t></w:r></w:p>" +
                Control("<w:p><w:r><w:t>tail</w:t></w:r>" + e + "</w:p>", wrap) + n;
       },
       "old\rtail"},
      {"out of the control into a plain paragraph",
       [](bool wrap, const std::string& s, const std::string& e, const std::string&,
          const std::string& n) {
         return Control("<w:p><w:r><w:t>Pay</w:t></w:r>" + s + "<w:r><w:t>old</w:t></w:r></w:p>",
                        wrap) +
                "<w:p><w:r><w:t>tail</w:t></w:r>" + e + "</w:p>" + n;
       },
       "old\rtail"},
      {"a control that ends the document",
       [](bool wrap, const std::string& s, const std::string& e, const std::string&,
          const std::string&) {
         return "<w:p><w:r><w:t>Pay</w:t></w:r></w:p>" +
                Control("<w:p>" + s + "<w:r><w:t>old</w:t></w:r>" + e + "</w:p>", wrap);
       },
       "old"},
  };
  const std::filesystem::path folder = testing::NewTestFolder();
  std::vector<std::filesystem::path> saved;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].story);
    // The same document with plain paragraphs and with the control, edited alike.
    std::string plain_text;
    // Plain has to come first, as it sets the text that the control's result is measured against.
    for (const bool wrap : {false, true}) {
      SCOPED_TRACE(wrap ? "in a control" : "plain");
      const std::filesystem::path in = folder / ("in" + std::to_string(i) + ".docx");
      testing::WriteZip(in, testing::MinimalDocx(cases[i].body(wrap, start, end, old, next)));
      const auto document = LoadDocx(in);
      EXPECT_EQ(Delimited(document->Bookmarks()->Item("AMT_1")->Range()->Text()),
                Delimited(cases[i].partner));
      WritePartner(*document, "AMT_1", kWords);
      const std::filesystem::path out =
          folder / ((wrap ? "control" : "plain") + std::to_string(i) + ".docx");
      SaveDocx(out, *document);
      const std::string text = LoadDocx(out)->Content()->Text();
      if (!wrap) plain_text = text;
      EXPECT_EQ(Delimited(text), Delimited(plain_text));
      EXPECT_EQ(LoadDocx(out)->Bookmarks()->Item("AMT_1")->Range()->Text(), kWords);
      EXPECT_EQ(testing::StrictReaderProblems(out), "");
      EXPECT_EQ(testing::StrictReaderBookmarks(out).at("word/document.xml").at("AMT_1"),
                std::vector<std::string>{kWords});
      // One file for each case, so the index into the converted files below is also the index into
      // `cases`.
      if (wrap) saved.push_back(out);
    }
  }
  // The office shows the words where the partner was. It reads a block control as an input
  // field (LibreOffice 7.4), which takes in the markers that stand inside it: the partner's
  // end stands there when the words joined the control's paragraph.
  const auto converted = OfficeConverted(folder, saved);
  for (std::size_t i = 0; i < converted.size(); ++i) {
    SCOPED_TRACE(cases[i].story);
    // The whole body's text, looked up under its element name. It shows the words and the absence
    // of "old" even where the office no longer has the partner's bookmark.
    const std::vector<std::string> text = OfficeBookmarkTexts(converted[i], "office:text");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_NE(text[0].find(kWords), std::string::npos) << Delimited(text[0]);
    EXPECT_EQ(text[0].find("old"), std::string::npos) << Delimited(text[0]);
    const std::vector<std::string> partner = OfficeBookmarkTexts(converted[i], "AMT_1");
    if (!partner.empty()) {
      EXPECT_EQ(partner, std::vector<std::string>{kWords});
    }
  }
}

// The edits are made in memory without complaint, and it is the save that refuses. WritePartner
// therefore stands outside the error check: an error raised there would fail the test.
TEST(DocxStories, WhatCannotBeEditedIsRefusedNamingWhatIsInTheWay) {
  struct Case {
    const char* story;
    std::string body;
    std::string partner;
    std::string refusal;
  };
  const std::string partner_start = "<w:bookmarkStart w:id=\"1\" w:name=\"AMT_1\"/>";
  const std::string partner_end = "<w:bookmarkEnd w:id=\"1\"/>";
  const std::string box_with_bookmark =
      testing::TextBoxRun(PartnerParagraph("AMT_BOX", 5), PartnerParagraph("AMT_BOX", 6));
  // Each body puts one obstacle in the way of replacing the partner's text: an end marker inside a
  // table cell, a box with the bookmark in just one of its copies, a content lock, and a box whose
  // own bookmark would be lost with it. The refusals name the control's alias or the bookmark
  // where there is one, so a user can find the spot.
  const std::vector<Case> cases = {
      {"a paragraph and a table",
       "<w:p><w:r><w:t>Pay</w:t></w:r>" + partner_start +
           "<w:r><w:t>old</w:t></w:r></w:p><w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell</w:t></w:r>" +
           partner_end + "</w:p></w:tc></w:tr></w:tbl><w:p/>",
       "AMT_1", "an edit joins a paragraph with a table"},
      {"a text box's copies that differ",
       "<w:p>" +
           testing::TextBoxRun(PartnerParagraph("AMT_1", 1),
                               "<w:p><w:r><w:t>other</w:t></w:r></w:p>") +
           "</w:p>",
       "AMT_1",
       "in.docx: part word/document.xml holds a text box whose DrawingML and VML copies differ, "
       "so that neither can be edited alone"},
      {"a content control whose content is locked",
       "<w:p><w:r><w:t>Pay</w:t></w:r></w:p><w:sdt><w:sdtPr><w:alias w:val=\"Amount\"/>"
       "<w:lock w:val=\"contentLocked\"/></w:sdtPr><w:sdtContent>" +
           PartnerParagraph("AMT_1", 1) + "</w:sdtContent></w:sdt>",
       "AMT_1",
       "an edit changes the text of a content control whose content is locked (\"Amount\")"},
      {"a text box holding a bookmark, inside the edit",
       "<w:p>" + partner_start + "<w:r><w:t>ol</w:t></w:r>" + box_with_bookmark +
           "<w:r><w:t>d</w:t></w:r>" + partner_end + "</w:p>",
       "AMT_1", "an edit removes a text box that holds the bookmark \"AMT_BOX\""},
  };
  const std::filesystem::path folder = testing::NewTestFolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    testing::WriteZip(folder / "in.docx", testing::MinimalDocx(c.body));
    const auto document = LoadDocx(folder / "in.docx");
    WritePartner(*document, c.partner, kWords);
    // One refusal starts with the input file's path, which is not known until the folder exists.
    // Joining an empty name leaves a closing separator, so the folder's text and "in.docx: part
    // ..." add up to the full path. The other refusals name no file and get no prefix.
    const std::string where = c.refusal.starts_with("in.docx") ? (folder / "").string() : "";
    EXPECT_TRUE(RaisesError([&] { SaveDocx(folder / "out.docx", *document); }, 5,
                            "Cannot save the document: " + where + c.refusal));
    // A refused save must leave nothing behind. The cases share this output name, so a file left
    // by one of them would also fail the ones after it.
    EXPECT_FALSE(std::filesystem::exists(folder / "out.docx"));
  }
}

// The lock "sdtLocked" protects the control itself and not its content, so the edit goes through
// and the emptied control stays. With "unlocked" the control goes along with its text.
TEST(DocxContentControls, AControlLockedAgainstDeletionStaysWhenItsTextGoes) {
  const std::filesystem::path folder = testing::NewTestFolder();
  for (const char* lock : {"sdtLocked", "unlocked"}) {
    SCOPED_TRACE(lock);
    testing::WriteZip(
        folder / "in.docx",
        testing::MinimalDocx(
            std::string(
                "<w:p><w:r><w:t>Pay </w:t></w:r><w:bookmarkStart w:id=\"1\" "
                "w:name=\"AMT_1\"/><w:r><w:t>x</w:t></w:r><w:sdt><w:sdtPr><w:lock w:val=\"") +
            lock +
            "\"/></w:sdtPr><w:sdtContent><w:r><w:t>old</w:t></w:r></w:sdtContent>"
            "</w:sdt><w:bookmarkEnd w:id=\"1\"/></w:p>"));
    const auto document = LoadDocx(folder / "in.docx");
    WritePartner(*document, "AMT_1", kWords);
    SaveDocx(folder / "out.docx", *document);
    const std::string part = testing::ReadZip(folder / "out.docx").at("word/document.xml");
    // Both sides are truth values: the control must be present for "sdtLocked" and absent for
    // "unlocked". The closing bracket in the search keeps `<w:sdtPr>` from matching.
    EXPECT_EQ(part.find("<w:sdt>") != std::string::npos, std::string_view(lock) == "sdtLocked")
        << part;
    EXPECT_EQ(part.find("old"), std::string::npos);
    EXPECT_EQ(testing::StrictReaderProblems(folder / "out.docx"), "");
    EXPECT_EQ(LoadDocx(folder / "out.docx")->Bookmarks()->Item("AMT_1")->Range()->Text(), kWords);
  }
}

// The counterpart of the refused edit around a box with a bookmark. This box holds no bookmark, so
// nothing that is looked up by name is lost and it may go. It splits the partner's text into "ol"
// and "d", and the edit has to span all three pieces.
TEST(DocxStories, ATextBoxWithoutBookmarksGoesWithTheTextAroundIt) {
  const std::filesystem::path folder = testing::NewTestFolder();
  testing::WriteZip(
      folder / "in.docx",
      testing::MinimalDocx(
          "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"AMT_1\"/><w:r><w:t>ol</w:t></w:r>" +
          testing::TextBoxRun("<w:p><w:r><w:t>box</w:t></w:r></w:p>",
                              "<w:p><w:r><w:t>box</w:t></w:r></w:p>") +
          "<w:r><w:t>d</w:t></w:r><w:bookmarkEnd w:id=\"1\"/></w:p>" +
          PartnerParagraph("AMT_2", 2)));
  const auto document = LoadDocx(folder / "in.docx");
  WritePartner(*document, "AMT_1", kWords);
  // A second edit behind the first one, whose words are longer than the text they replaced. AMT_2
  // has to be found at its shifted place, and its paragraph must still take the words after the
  // box is gone.
  WritePartner(*document, "AMT_2", kWords);
  SaveDocx(folder / "out.docx", *document);
  const std::string part = testing::ReadZip(folder / "out.docx").at("word/document.xml");
  // Both copies of a box keep their paragraphs in an element of this name, so one search shows
  // that neither is left.
  EXPECT_EQ(part.find("txbxContent"), std::string::npos);
  EXPECT_EQ(testing::StrictReaderProblems(folder / "out.docx"), "");
  const BookmarkTexts texts = testing::StrictReaderBookmarks(folder / "out.docx");
  EXPECT_EQ(texts.at("word/document.xml").at("AMT_1"), std::vector<std::string>{kWords});
  EXPECT_EQ(texts.at("word/document.xml").at("AMT_2"), std::vector<std::string>{kWords});
}

}  // namespace
}  // namespace docx
