// The stories of a .docx beyond its main text: partners in a text box (both its copies), a
// header, a footer, a footnote, an endnote and a comment receive the words as in the main
// text; a base bookmark in a text box selects there; the main text alone is searched. Every
// saved file is read back by this host, by the strict reader, and by the office.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/docx/docx_document.h"
#include "host/docx/docx_fixture.h"
#include "host/document_host.h"
#include "vb/error_testing.h"
#include "vb/text_testing.h"

namespace docx {
namespace {

using host::memory::MemoryDocument;
using testing::BookmarkTexts;
using testing::RelatedPart;
using vb::testing::Delimited;

constexpr char kWords[] = " RS.  TWO HUNDRED FIFTY  ONLY";

// A paragraph holding "In words: " and the bookmark `name` over `old` (XML of runs).
std::string PartnerParagraph(const std::string& name, int id, const std::string& old = "<w:r><w:t>old</w:t></w:r>") {
  return "<w:p><w:r><w:t xml:space=\"preserve\">In words: </w:t></w:r><w:bookmarkStart w:id=\"" +
         std::to_string(id) + "\" w:name=\"" + name + "\"/>" + old + "<w:bookmarkEnd w:id=\"" +
         std::to_string(id) + "\"/></w:p>";
}

// A run holding a text box, its DrawingML copy and its VML copy, as a word processor writes
// it: `choice` and `fallback` are the paragraphs of each.
std::string TextBoxRun(const std::string& choice, const std::string& fallback) {
  return "<w:r><mc:AlternateContent "
         "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
         "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
         "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
         "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
         "xmlns:v=\"urn:schemas-microsoft-com:vml\"><mc:Choice Requires=\"wps\"><w:drawing>"
         "<wp:anchor behindDoc=\"0\" distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" "
         "simplePos=\"0\" locked=\"0\" layoutInCell=\"0\" allowOverlap=\"1\" relativeHeight=\"2\">"
         "<wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\"><wp:align>center"
         "</wp:align></wp:positionH><wp:positionV relativeFrom=\"line\"><wp:align>top</wp:align>"
         "</wp:positionV><wp:extent cx=\"3600000\" cy=\"720000\"/><wp:wrapSquare "
         "wrapText=\"bothSides\"/><wp:docPr id=\"1\" name=\"Box\"/><a:graphic><a:graphicData "
         "uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp>"
         "<wps:cNvSpPr txBox=\"1\"/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext "
         "cx=\"3600000\" cy=\"720000\"/></a:xfrm><a:prstGeom prst=\"rect\"/></wps:spPr><wps:txbx>"
         "<w:txbxContent>" +
         choice +
         "</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic>"
         "</wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict><v:rect "
         "style=\"width:283pt;height:56pt\"><v:textbox><w:txbxContent>" +
         fallback + "</w:txbxContent></v:textbox></v:rect></w:pict></mc:Fallback>"
                    "</mc:AlternateContent></w:r>";
}

// The main text's first paragraph: the base bookmark AMT over the figures.
const std::string kFiguresParagraph =
    "<w:p><w:r><w:t xml:space=\"preserve\">Pay </w:t></w:r><w:bookmarkStart w:id=\"0\" "
    "w:name=\"AMT\"/><w:r><w:t>250</w:t></w:r><w:bookmarkEnd w:id=\"0\"/></w:p>";

const std::string kFootnoteSeparators =
    "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p>"
    "</w:footnote><w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r>"
    "<w:continuationSeparator/></w:r></w:p></w:footnote>";

// A document with a partner in one story, and where that partner lives.
struct StoryCase {
  const char* story;
  std::string body;
  std::vector<RelatedPart> parts;
  std::string part;  // the entry that holds the partner
  std::string partner;
  int copies = 1;  // how many copies of the partner the part holds
  // Whether the office keeps the bookmark: it keeps a comment's text, not its bookmarks.
  bool office_keeps_bookmark = true;
};

std::vector<StoryCase> StoryCases() {
  const std::string section_with = [] { return std::string(); }();
  std::vector<StoryCase> cases;
  cases.push_back({"a text box, both its copies",
                   kFiguresParagraph + "<w:p>" +
                       TextBoxRun(PartnerParagraph("AMT_BOX", 10), PartnerParagraph("AMT_BOX", 11)) +
                       "</w:p>",
                   {},
                   "word/document.xml",
                   "AMT_BOX",
                   2});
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
  cases.push_back(
      {"a footnote",
       kFiguresParagraph + "<w:p><w:r><w:t>See</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/>"
                           "</w:r></w:p>",
       {{"footnotes", "word/footnotes.xml", "footnotes+xml",
         testing::PartXml("w:footnotes", kFootnoteSeparators + "<w:footnote w:id=\"1\">" +
                                             PartnerParagraph("AMT_NOTE", 10) + "</w:footnote>")}},
       "word/footnotes.xml",
       "AMT_NOTE"});
  cases.push_back(
      {"an endnote",
       kFiguresParagraph + "<w:p><w:r><w:t>See</w:t></w:r><w:r><w:endnoteReference w:id=\"1\"/>"
                           "</w:r></w:p>",
       {{"endnotes", "word/endnotes.xml", "endnotes+xml",
         testing::PartXml("w:endnotes", "<w:endnote w:id=\"1\">" + PartnerParagraph("AMT_END", 10) +
                                            "</w:endnote>")}},
       "word/endnotes.xml",
       "AMT_END"});
  cases.push_back(
      {"a comment",
       kFiguresParagraph + "<w:p><w:commentRangeStart w:id=\"0\"/><w:r><w:t>Checked</w:t></w:r>"
                           "<w:commentRangeEnd w:id=\"0\"/><w:r><w:commentReference w:id=\"0\"/>"
                           "</w:r></w:p>",
       {{"comments", "word/comments.xml", "comments+xml",
         testing::PartXml("w:comments", "<w:comment w:id=\"0\" w:author=\"Clerk\" "
                                        "w:date=\"2027-01-01T00:00:00Z\">" +
                                            PartnerParagraph("AMT_NOTE", 10) + "</w:comment>")}},
       "word/comments.xml",
       "AMT_NOTE",
       1,
       false});
  cases.push_back({"a text box in a header",
                   kFiguresParagraph +
                       "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdP1\"/>"
                       "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>",
                   {{"header", "word/header1.xml", "header+xml",
                     testing::PartXml("w:hdr", "<w:p>" +
                                                   TextBoxRun(PartnerParagraph("AMT_BOX", 10),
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
  document.Selection()->GoTo(host::kGoToBookmark, name);
  const auto bookmark = document.Bookmarks()->Item(name);
  bookmark->Select();
  bookmark->Delete();
  document.Selection()->SetText(words);
  document.Bookmarks()->Add(name, *document.Selection()->Range());
}

// Converts every file to OpenDocument text in one run of a throw-away office; answers the
// converted files' paths, in order.
std::vector<std::filesystem::path> OfficeConverted(const std::filesystem::path& folder,
                                                   const std::vector<std::filesystem::path>& files) {
  if (std::system("command -v soffice > /dev/null 2>&1") != 0) {
    EXPECT_EQ(std::getenv("CI"), nullptr) << "CI runs the office: soffice must be installed";
    return {};
  }
  std::string command = "cd '" + folder.string() + "' && HOME='" + folder.string() +
                        "' soffice --headless -env:UserInstallation=file://" + folder.string() +
                        "/profile --convert-to odt --outdir odt";
  for (const auto& file : files) command += " '" + file.string() + "'";
  command += " > /dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::vector<std::filesystem::path> converted;
  for (const auto& file : files) {
    converted.push_back(folder / "odt" / file.filename().replace_extension(".odt"));
  }
  return converted;
}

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
    EXPECT_EQ(document->Bookmarks()->Count(), 2);
    const auto content = document->Content();
    EXPECT_EQ(content->Text().find("old"), std::string::npos);
    EXPECT_FALSE(content->FindExecute("old"));

    // The selection holds the base bookmark only; the partner receives the words.
    document->Bookmarks()->Item("AMT")->Select();
    ASSERT_EQ(document->Selection()->Bookmarks()->Count(), 1);
    WritePartner(*document, c.partner, kWords);
    EXPECT_EQ(document->Bookmarks()->Item(c.partner)->Range()->Text(), kWords);
    const std::filesystem::path out = folder / ("out" + std::to_string(i) + ".docx");
    SaveDocx(out, *document);

    // This host, the strict reader: the words once in each copy of the partner, and the
    // bookmark over exactly them.
    EXPECT_EQ(LoadDocx(out)->Bookmarks()->Item(c.partner)->Range()->Text(), kWords);
    EXPECT_EQ(testing::StrictReaderProblems(out), "");
    const BookmarkTexts texts = testing::StrictReaderBookmarks(out);
    EXPECT_EQ(texts.at(c.part).at(c.partner),
              std::vector<std::string>(static_cast<std::size_t>(c.copies), kWords));
    EXPECT_EQ(texts.at("word/document.xml").at("AMT"), std::vector<std::string>{"250"});
    saved.push_back(out);
  }

  // The office opens each and finds the partner over the words.
  const std::vector<std::filesystem::path> converted = OfficeConverted(folder, saved);
  for (std::size_t i = 0; i < converted.size(); ++i) {
    SCOPED_TRACE(cases[i].story);
    const BookmarkTexts texts = testing::StrictReaderBookmarks(converted[i], true);
    const std::string name = cases[i].office_keeps_bookmark ? cases[i].partner : "office:annotation";
    std::vector<std::string> found;
    for (const auto& [part, bookmarks] : texts) {
      if (const auto it = bookmarks.find(name); it != bookmarks.end()) {
        found.insert(found.end(), it->second.begin(), it->second.end());
      }
    }
    if (cases[i].office_keeps_bookmark) {
      EXPECT_EQ(found, std::vector<std::string>{kWords});
    } else {
      ASSERT_EQ(found.size(), 1u);
      EXPECT_NE(found[0].find(std::string("In words: ") + kWords + "\r"), std::string::npos)
          << Delimited(found[0]);
    }
  }
}

}  // namespace
}  // namespace docx
