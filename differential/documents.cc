// The differential suite's vouchers, each a body of WordprocessingML around one construct;
// the package around them (content types, relationships, the logo, the notes and comments
// parts) is the same for all.
#include "differential/documents.h"

#include <string_view>
#include <utility>

#include "host/docx/docx_fixture.h"

namespace differential {
namespace {

namespace fs = std::filesystem;

// Builds .docx packages by joining strings: small helpers return runs, paragraphs, bookmark halves
// and drawings as XML text, Cases strings them into bodies, and Package sets a body among the
// other parts as named entries for WriteZip. The helpers neither escape nor check what they are
// given, so text must already be fit for XML, and run-level pieces must end up inside a Para.
// Parts refer to each other by ids alone: a relationship, note or comment id used in a body has to
// be one that Package writes. WriteVouchers and WriteLogoVoucher both draw on Cases, so the logo
// voucher has the same content from either.
constexpr char kNamespaces[] =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\" "
    "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
    "xmlns:v=\"urn:schemas-microsoft-com:vml\"";

// Has to open its part, since XML allows a declaration nowhere but at the very start. It is a
// plain char array, so one side of the first + must be a std::string; two arrays cannot be added.
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// A red pixel, the company logo of every voucher.
constexpr char kLogo[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00"
    "\x00\x01\x08\x02\x00\x00\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63"
    "\xf8\xcf\xc0\x00\x00\x03\x01\x01\x00\xc9\xfe\x92\xef\x00\x00\x00\x00\x49\x45\x4e\x44\xae"
    "\x42\x60\x82";

// The preserve attribute keeps blanks at the ends of the text, as in "Amount: " or " only.";
// without it a reader may drop them, and the text and each bookmark position behind them would
// shift.
std::string Run(std::string_view text) {
  return "<w:r><w:t xml:space=\"preserve\">" + std::string(text) + "</w:t></w:r>";
}
// The properties must stand before the text within the run, so this cannot be made by adding
// something behind Run.
std::string Bold(std::string_view text) {
  return "<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">" + std::string(text) +
         "</w:t></w:r>";
}
// Takes run-level XML, not bare text: words go through Run first. Para("") gives an empty
// paragraph, which nested_table.docx puts behind its inner table because a cell has to end with a
// paragraph.
std::string Para(std::string_view content) { return "<w:p>" + std::string(content) + "</w:p>"; }
// Opens a bookmark; the id is all that ties it to its End, so bookmarks in one package need
// different ids. AMT takes 0, the partners 1 and 2, and the one in the page header 5.
std::string Mark(int id, std::string_view name) {
  return "<w:bookmarkStart w:id=\"" + std::to_string(id) + "\" w:name=\"" + std::string(name) +
         "\"/>";
}
// Carries no name, just the id given to Mark. Whatever stands between the two halves is the
// bookmark's range, be it runs, a logo or a tracked change.
std::string End(int id) { return "<w:bookmarkEnd w:id=\"" + std::to_string(id) + "\"/>"; }
// The bookmark AMT around `figures`.
std::string Amount(std::string_view figures) { return Mark(0, "AMT") + Run(figures) + End(0); }

// A cell holds block-level XML, that is finished paragraphs or another table, never bare runs.
// There must be at least one row, because the first one is read without a check.
std::string Table(const std::vector<std::vector<std::string>>& rows) {
  std::string table = "<w:tbl><w:tblPr/><w:tblGrid>";
  // The grid is sized by the first row alone, so the other rows should have as many cells: two
  // rows of two cells, as in table_cells.docx, get two columns.
  for (std::size_t c = 0; c < rows.front().size(); ++c) table += "<w:gridCol w:w=\"3000\"/>";
  table += "</w:tblGrid>";
  for (const auto& row : rows) {
    table += "<w:tr>";
    for (const auto& cell : row) table += "<w:tc>" + cell + "</w:tc>";
    table += "</w:tr>";
  }
  return table + "</w:tbl>";
}

// Drawing sizes count 12700 units to the point, so this is a square of 15 points. Picture repeats
// the same numbers in its own transform, and the two should change together.
std::string Extent() { return "<wp:extent cx=\"190500\" cy=\"190500\"/>"; }

// Holds a reference, not the image: rIdLogo is the relationship that Package ties to
// media/logo.png, so several logos in one body share a single image part and differ just in their
// id.
std::string Picture(int id) {
  return "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/"
         "picture\"><pic:pic><pic:nvPicPr><pic:cNvPr id=\"" +
         std::to_string(id) +
         "\" name=\"logo.png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip "
         "r:embed=\"rIdLogo\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:"
         "xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"190500\" cy=\"190500\"/></a:xfrm><a:prstGeom "
         "prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>";
}

// A shape of the word processor: a rectangle, with `text` in a text box when it is given.
std::string Shape(std::string_view text) {
  // The txBox attribute and the text content below hang on the same condition, so a shape is
  // either a plain rectangle or a text box with one paragraph.
  std::string shape =
      "<a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/"
      "wordprocessingShape\"><wps:wsp><wps:cNvSpPr" +
      std::string(text.empty() ? "" : " txBox=\"1\"") +
      "/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"914400\" cy=\"190500\"/></"
      "a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></wps:spPr>";
  // The box's text is a whole paragraph nested inside a run of the outer paragraph. A reader that
  // gathers text without regard to this nesting would mix "Box text" into the line "Pay !@#
  // only.".
  if (!text.empty()) {
    shape += "<wps:txbx><w:txbxContent>" + Para(Run(text)) + "</w:txbxContent></wps:txbx>";
  }
  return shape + "<wps:bodyPr/></wps:wsp></a:graphicData></a:graphic>";
}

// Drawing ids should be unique within a document, so the cases number their objects from 1 in each
// body; the logo voucher uses 1, 2 and 3.
std::string DocPr(int id, std::string_view name) {
  return "<wp:docPr id=\"" + std::to_string(id) + "\" name=\"" + std::string(name) + "\"/>";
}

// An object anchored as a character.
std::string Inline(int id, const std::string& graphic) {
  // The drawing is wrapped in a run of its own, so the result can stand wherever a Run can. The
  // schema fixes the order of the children: extent, properties, graphic.
  return "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">" + Extent() +
         DocPr(id, "Object " + std::to_string(id)) + graphic + "</wp:inline></w:drawing></w:r>";
}
// An object anchored to the paragraph, floating beside its text.
std::string Floating(int id, const std::string& graphic) {
  // With the simplePos attribute at 0 the two position elements place the object and the simplePos
  // element is ignored, though the schema still wants it there, as the first child. The wrap
  // element has to come between the extent and the properties.
  return "<w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" "
         "simplePos=\"0\" relativeHeight=\"1\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" "
         "allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH "
         "relativeFrom=\"column\"><wp:posOffset>3000000</wp:posOffset></wp:positionH><wp:"
         "positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV>" +
         Extent() + "<wp:wrapNone/>" + DocPr(id, "Object " + std::to_string(id)) + graphic +
         "</wp:anchor></w:drawing></w:r>";
}
// The one id serves twice, for the anchor's properties and for the picture inside it.
std::string Logo(int id) { return Inline(id, Picture(id)); }

// The instruction lands inside a quoted attribute, so it must hold no double quote. The result is
// the text stored for the field, which a reader can show without working the field out.
std::string SimpleField(std::string_view instruction, std::string_view result) {
  return "<w:fldSimple w:instr=\"" + std::string(instruction) + "\">" + Run(result) +
         "</w:fldSimple>";
}
// The same kind of field spread over five runs: begin, instruction, separate, result, end. A
// reader has to follow the order to tell them apart: what stands before the separator is code and
// no text of the document, what stands behind it is the result.
std::string ComplexField(std::string_view instruction, std::string_view result) {
  return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText "
         "xml:space=\"preserve\"> " +
         std::string(instruction) +
         " </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + Run(result) +
         "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

// Begins with a blank so that it can follow the id attribute directly. Tracked changes and the
// comments in Package share it, and being fixed it keeps the packages the same from run to run.
constexpr char kChange[] = " w:author=\"Clerk\" w:date=\"2026-12-01T10:00:00Z\"";
// The inserted text stays in an ordinary run, so it counts as text of the document: in
// tracked_insertion_figures.docx the inserted "1250" and the plain ".75" make the figures 1250.75.
std::string Inserted(int id, std::string_view text) {
  return "<w:ins w:id=\"" + std::to_string(id) + "\"" + kChange + ">" + Run(text) + "</w:ins>";
}
// Deleted text stands in delText instead of the usual text element, which is why Run cannot be
// used here. It is no part of the document's text: "1", a deleted "9" and "000.50" inside AMT read
// as 1000.50.
std::string Deleted(int id, std::string_view text) {
  return "<w:del w:id=\"" + std::to_string(id) + "\"" + kChange +
         "><w:r><w:delText xml:space=\"preserve\">" + std::string(text) +
         "</w:delText></w:r></w:del>";
}

// The id has to be 1 or 2, the comments that Package writes. The range marks take no text of their
// own, so `over` may hold a whole bookmark, as in comment_figures.docx; the reference follows in a
// run behind the range.
std::string Comment(int id, std::string_view over) {
  const std::string n = std::to_string(id);
  return "<w:commentRangeStart w:id=\"" + n + "\"/>" + std::string(over) +
         "<w:commentRangeEnd w:id=\"" + n + "\"/><w:r><w:commentReference w:id=\"" + n +
         "\"/></w:r>";
}

// A plain-text control at run level, so it goes inside a Para and its content must be runs. The
// control's own id is fixed, which suits bodies with at most one control, as the cases have.
std::string Control(std::string_view content, std::string_view tag) {
  return "<w:sdt><w:sdtPr><w:alias w:val=\"" + std::string(tag) + "\"/><w:tag w:val=\"" +
         std::string(tag) + "\"/><w:id w:val=\"7\"/><w:text/></w:sdtPr><w:sdtContent>" +
         std::string(content) + "</w:sdtContent></w:sdt>";
}

// rIdLink is declared in Package as an external relationship; without that entry the link would
// point at nothing.
std::string Link(std::string_view content) {
  return "<w:hyperlink r:id=\"rIdLink\">" + std::string(content) + "</w:hyperlink>";
}

// Filled by position: the defaults let most cases give a body alone, while a case with a header
// must pass "" for the settings to reach it, as header_bookmark.docx does.
struct Parts {
  std::string body;
  std::string settings = {};  // the content of w:settings
  std::string header = {};    // the body of the page header, none when empty
};

// `type` is just the last segment of the relationship's type. The target is relative to the part
// that owns the relationships: "word/document.xml" from the package root, but "media/logo.png"
// from the document. An external target must be flagged, or a reader would look for it inside the
// package.
std::string Relationship(std::string_view id, std::string_view type, std::string_view target,
                         bool external = false) {
  return "<Relationship Id=\"" + std::string(id) +
         "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" +
         std::string(type) + "\" Target=\"" + std::string(target) + "\"" +
         (external ? " TargetMode=\"External\"" : "") + "/>";
}

// Names the exact type of a part under /word/, which the default for the extension xml leaves as
// plain XML. "document.main", for instance, becomes the type that marks the main document.
std::string Override(std::string_view part, std::string_view type) {
  return "<Override PartName=\"/word/" + std::string(part) +
         "\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml." +
         std::string(type) + "+xml\"/>";
}

// The footnotes or endnotes part (`kind` "footnote" or "endnote"): the separator and note 1.
std::string Notes(const std::string& kind) {
  // The parentheses make a std::string first, which the char array can then be added to. The
  // plural "s" gives the root element, so "footnote" yields footnotes holding footnote elements;
  // the bodies refer to note 1.
  return kDeclaration + ("<w:" + kind + "s ") + kNamespaces + "><w:" + kind +
         " w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:" + kind +
         "><w:" + kind + " w:id=\"1\">" + Para(Run("A " + kind)) + "</w:" + kind + "></w:" + kind +
         "s>";
}

// Sets a case's body, settings and header among the parts that the vouchers share. A header shows
// up in three places that depend on the same test for emptiness: its relationship, its reference
// in the section and its entry. They must stay in step, since a reference resolves only through a
// relationship to a part that is there.
docx::testing::Entries Package(const Parts& parts) {
  std::string types =
      std::string(kDeclaration) +
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Default Extension=\"png\" ContentType=\"image/png\"/>" +
      Override("document.xml", "document.main") + Override("footnotes.xml", "footnotes") +
      Override("endnotes.xml", "endnotes") + Override("comments.xml", "comments") +
      Override("settings.xml", "settings") + Override("header1.xml", "header") + "</Types>";
  // A reader starts here: this relationship leads it to the main document, whose own relationships
  // then lead to the rest.
  const std::string package_rels =
      std::string(kDeclaration) +
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
      Relationship("rId1", "officeDocument", "word/document.xml") + "</Relationships>";
  // The ids are the ones that the helpers and the section write into the body, so renaming one
  // here means renaming it there too.
  const std::string document_rels =
      std::string(kDeclaration) +
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
      Relationship("rIdLogo", "image", "media/logo.png") +
      Relationship("rIdFootnotes", "footnotes", "footnotes.xml") +
      Relationship("rIdEndnotes", "endnotes", "endnotes.xml") +
      Relationship("rIdComments", "comments", "comments.xml") +
      Relationship("rIdSettings", "settings", "settings.xml") +
      Relationship("rIdLink", "hyperlink", "https://example.invalid/pay", true) +
      (parts.header.empty() ? "" : Relationship("rIdHeader", "header", "header1.xml")) +
      "</Relationships>";
  // Both comments are written whether or not a body refers to them, so a case can use Comment
  // without any change to the package.
  std::string comments = std::string(kDeclaration) + "<w:comments " + kNamespaces + ">";
  for (int id = 1; id <= 2; ++id) {
    comments += "<w:comment w:id=\"" + std::to_string(id) + "\"" + kChange + " w:initials=\"C\">" +
                Para(Run("Checked by the clerk")) + "</w:comment>";
  }
  comments += "</w:comments>";
  // The header reference has to precede the page size in the section's properties. The std::string
  // on the second operand is needed because the first is a bare character pointer.
  const std::string section =
      (parts.header.empty() ? "" : "<w:headerReference w:type=\"default\" r:id=\"rIdHeader\"/>") +
      std::string("<w:pgSz w:w=\"11906\" w:h=\"16838\"/>");
  // The section's properties close the body, behind all its paragraphs and tables. The logo is
  // given with its length, less the literal's closing zero, because it contains zero bytes and a
  // string made from the pointer alone would stop at the first of them.
  docx::testing::Entries entries = {
      {"[Content_Types].xml", types},
      {"_rels/.rels", package_rels},
      {"word/_rels/document.xml.rels", document_rels},
      {"word/document.xml", std::string(kDeclaration) + "<w:document " + kNamespaces + "><w:body>" +
                                parts.body + "<w:sectPr>" + section +
                                "</w:sectPr></w:body></w:document>"},
      {"word/settings.xml", std::string(kDeclaration) + "<w:settings " + kNamespaces + ">" +
                                parts.settings + "</w:settings>"},
      {"word/footnotes.xml", Notes("footnote")},
      {"word/endnotes.xml", Notes("endnote")},
      {"word/comments.xml", comments},
      {"word/media/logo.png", std::string(kLogo, sizeof kLogo - 1)},
  };
  if (!parts.header.empty()) {
    entries.emplace_back("word/header1.xml", std::string(kDeclaration) + "<w:hdr " + kNamespaces +
                                                 ">" + parts.header + "</w:hdr>");
  }
  return entries;
}

// The voucher's usual lines around what a case puts before the block and before the figures.
std::string Lines(std::string_view before_block, std::string_view before_figures,
                  std::string_view figures = "1000.50") {
  // Lines("", "") reads "Orvel Traders", "In words!@#Rs,Paise,PROPER,!@# only." and "Amount:
  // 1000.50". No blank stands between "In words" and the block, so whatever a case inserts there
  // touches both. The inserts must be runs or other run-level XML, while `figures` is bare text
  // that Amount wraps.
  return Para(Bold("Orvel Traders")) +
         Para(Run("In words") + std::string(before_block) + Run("!@#Rs,Paise,PROPER,!@# only.")) +
         Para(Run("Amount: ") + std::string(before_figures) + Amount(figures));
}

// `name` is both the file name and the key by which the tests and WriteLogoVoucher find a voucher,
// so renaming a case means renaming it there as well. The initializer on the last member lets a
// case leave it out and use Indian numbering.
struct Case {
  const char* name;
  const char* story;
  Parts parts;
  bool international = {};
};

// Each body must hold the bookmark AMT, since the run selects it before converting. Where a body
// has no marker !@#, as in partners_logos.docx, it has a partner bookmark AMT_1 instead. The list
// is built anew on each call.
std::vector<Case> Cases() {
  // The tests read this block back as UNIT1=Rs, UNIT2=Paise and KCASE=PROPER. Lines spells out the
  // same block for itself, so a change here needs the same change there.
  const std::string block = "!@#Rs,Paise,PROPER,!@#";
  // One logo stands in each paragraph: at the start, right before the block and right before the
  // bookmark. The logos add no character to the text the test expects, so the first line reads "
  // Orvel Traders" with its leading blank.
  const std::string logo_voucher = Para(Logo(1) + Bold(" Orvel Traders")) +
                                   Para(Run("In words ") + Logo(2) + Run(block + " only.")) +
                                   Para(Run("Amount: ") + Logo(3) + Amount("1000.50"));
  // The inner braces are Parts, so a second string there is the settings and not the story.
  // Constructs that no helper covers, such as breaks, hyphens and note references, are written as
  // raw XML. In combining.docx the accent is spelt as the UTF-8 bytes CC 81 to keep it a code
  // point of its own behind its letter; a precomposed letter would be one character fewer and miss
  // the case.
  return {
      {"plain.docx", "no construct: the marker, the figures", {Lines("", "")}},
      {"logo_voucher.docx",
       "logos anchored as characters before the marker and the figures",
       {logo_voucher}},
      {"logo_block.docx", "a logo just before the parameter block", {Lines(Logo(1), "")}},
      {"logo_figures.docx", "a logo just before the figures", {Lines("", Logo(1))}},
      {"logo_in_figures.docx",
       "a logo inside the bookmark, before the figures",
       {Para(Run("Pay !@# only.")) + Para(Mark(0, "AMT") + Logo(1) + Run("2500") + End(0))}},
      {"logos_between.docx",
       "two logos between the marker and the figures",
       {Para(Run("Pay !@#") + Logo(1) + Logo(2) + Run(" to the bearer ") + Amount("75.25"))}},
      {"logo_marker.docx",
       "a logo before the marker !@#",
       {Para(Logo(1) + Run("Pay !@# only.")) + Para(Amount("1000.50"))}},
      {"floating_logo.docx",
       "a logo anchored to the paragraph before the block",
       {Lines(Floating(1, Picture(1)), "")}},
      {"floating_logo_figures.docx",
       "a logo anchored to the paragraph before the figures",
       {Lines("", Floating(1, Picture(1)))}},
      {"inline_shape.docx",
       "a shape anchored as a character before the block",
       {Lines(Inline(1, Shape("")), "")}},
      {"inline_text_box.docx",
       "a text box anchored as a character before the block",
       {Para(Run("Pay ") + Inline(1, Shape("Box text")) + Run("!@# only.")) + Para(Amount("10"))}},
      {"floating_text_box.docx",
       "a text box anchored to the paragraph before the figures",
       {Lines("", Floating(1, Shape("Received with thanks")))}},
      {"content_control_block.docx",
       "a content control before the block",
       {Para(Run("Payee: ") + Control(Run("W"), "Payee") + Run(" !@#RS,,UPPER,!@# ONLY")) +
        Para(Amount("7"))}},
      {"content_control_figures.docx",
       "a content control around the figures",
       {Para(Run("Pay !@# only.")) + Para(Run("Amount: ") + Control(Amount("560.10"), "Amount"))}},
      {"simple_field.docx",
       "a page-number field (simple) before the block",
       {Lines(SimpleField("PAGE", "1") + Run(" "), "")}},
      {"complex_field.docx",
       "a page-number field (complex) before the figures",
       {Lines("", ComplexField("PAGE", "1") + Run(" "))}},
      {"field_in_partner.docx",
       "a page-number field inside a partner bookmark",
       {Para(Run("Amount ") + Amount("432.10")) +
        Para(Run("Words: ") + Mark(1, "AMT_1") + Run("x") + SimpleField("PAGE", "1") + End(1))}},
      {"footnote.docx",
       "a footnote anchor before the block",
       {Lines("<w:r><w:footnoteReference w:id=\"1\"/></w:r>", "")}},
      {"endnote.docx",
       "an endnote anchor before the figures",
       {Lines("", "<w:r><w:endnoteReference w:id=\"1\"/></w:r>")}},
      {"tracked_deletion_block.docx",
       "a tracked deletion of an old block before the live block",
       {Para(Run("In words ") + Deleted(1, "!@#OLD,OLD,LOWER,!@#") + Run(block + " only.")) +
        Para(Amount("1000.50"))}},
      {"tracked_deletion_figures.docx",
       "a tracked deletion inside the figures",
       {Para(Run("Pay !@# only.")) +
        Para(Mark(0, "AMT") + Run("1") + Deleted(1, "9") + Run("000.50") + End(0))}},
      {"tracked_deletion_marker.docx",
       "a tracked deletion right behind the marker",
       {Para(Run("Pay !@#") + Deleted(1, "old words") + Run(" only.")) + Para(Amount("88"))}},
      {"tracked_insertion_block.docx",
       "the block as a tracked insertion",
       {Para(Run("In words ") + Inserted(1, block) + Run(" only.")) + Para(Amount("1000.50"))}},
      {"tracked_insertion_figures.docx",
       "the figures as a tracked insertion",
       {Para(Run("Pay !@# only.")) +
        Para(Mark(0, "AMT") + Inserted(1, "1250") + Run(".75") + End(0))}},
      {"tracked_both.docx",
       "a deletion and an insertion side by side, changes recorded",
       {Para(Run("Pay ") + Deleted(1, "!@#") + Inserted(2, "!@#") + Run(" only.")) +
            Para(Amount("3000")),
        "<w:trackRevisions/>"}},
      {"recording.docx",
       "changes recorded while the run writes",
       {Lines("", ""), "<w:trackRevisions/>"}},
      {"comment_figures.docx",
       "a comment over the figures",
       {Para(Run("Pay !@# only.")) + Para(Run("Amount: ") + Comment(1, Amount("640")))}},
      {"comment_block.docx",
       "a comment before the block",
       {Lines(Comment(1, Run("note")) + Run(" "), "")}},
      {"hyperlink_block.docx",
       "the parameter block inside a hyperlink",
       {Para(Run("In words ") + Link(Run(block)) + Run(" only.")) + Para(Amount("1000.50"))}},
      {"hyperlink_figures.docx",
       "the figures inside a hyperlink",
       {Para(Run("Pay !@# only.")) + Para(Link(Amount("19.99")))}},
      {"emoji.docx",
       "emoji before the block: a pictograph, a family joined by ZWJ, a flag",
       {Lines(Run("💰 👨‍👩‍👧 🇮🇳 "), Run("✅ "))}},
      {"combining.docx",
       "combining accents before the marker and the figures",
       {Para(Run("Paye\xCC\x81 cafe\xCC\x81 !@# only.")) +
        Para(Run("Montant\xCC\x81: ") + Amount("12.30"))}},
      {"rtl.docx",
       "right-to-left text (Arabic, Hebrew) before the block and the figures",
       {Lines(Run(" مبلغ "), Run("סכום "))}},
      {"rtl_run.docx",
       "a right-to-left run with its own properties",
       {Para("<w:r><w:rPr><w:rtl/></w:rPr><w:t>ادفع</w:t></w:r>" + Run(" !@# only.")) +
        Para(Amount("45"))}},
      {"table_cells.docx",
       "the block and the figures in cells of a table",
       {Para(Run("Voucher")) +
        Table({{Para(Run("In words")), Para(Run(block))},
               {Para(Run("Amount")), Para(Amount("1500"))}}) +
        Para(Run("Signed"))}},
      {"table_logo.docx",
       "a logo in a cell before the figures, a partner in another cell",
       {Table({{Para(Logo(1) + Amount("99.99")), Para(Mark(1, "AMT_1") + Run("x") + End(1))}}) +
        Para(Run("Pay !@# only."))}},
      {"nested_table.docx",
       "the marker in a table inside a cell",
       {Table({{Para(Run("outer")) + Table({{Para(Run("Pay !@#")), Para(Run("only"))}}) + Para(""),
                Para(Amount("301"))}}) +
        Para(Run("end"))}},
      {"tabs_breaks.docx",
       "tabs, and a line break between the block and the figures",
       {Para(Run("Pay\t!@# only.") + "<w:r><w:br/></w:r>" + Run("Amount:\t") + Amount("64"))}},
      {"line_break_in_block.docx",
       "a line break inside the parameter block (refused)",
       {Para(Run("In words !@#Rs") + "<w:r><w:br/></w:r>" + Run(",Paise,PROPER,!@# only.")) +
        Para(Amount("1000.50"))}},
      {"bookmark_over_logo.docx",
       "the bookmark AMT begins before a logo",
       {Para(Run("Pay !@# only.")) +
        Para(Mark(0, "AMT") + Logo(1) + Run("777") + End(0) + Logo(2))}},
      {"partners_logos.docx",
       "partner bookmarks with logos around them",
       {Para(Run("Amount ") + Amount("12345.67")) +
        Para(Logo(1) + Mark(1, "AMT_1") + Run("old words") + End(1) + Logo(2)) +
        Para(Run("Again: ") + Mark(2, "AMT_2") + Logo(3) + End(2))}},
      {"international_logo.docx",
       "a logo before the block, international numbering",
       {Lines(Logo(1), Logo(2), "1234567.89")},
       true},
      {"hyphens.docx",
       "an optional and a non-breaking hyphen before the block and the figures",
       {Lines("<w:r><w:t>pay</w:t><w:softHyphen/><w:t>ment</w:t></w:r>",
              "<w:r><w:t>AB</w:t><w:noBreakHyphen/><w:t xml:space=\"preserve\">12 </w:t></w:r>")}},
      {"symbol.docx",
       "a symbol of a symbol font before the block",
       {Lines("<w:r><w:sym w:font=\"Wingdings\" w:char=\"F0FC\"/></w:r>", "")}},
      {"header_bookmark.docx",
       "a bookmark in the page header (another story)",
       {Lines("", ""), "", Para(Run("Voucher ") + Mark(5, "HEADER_NO") + Run("42") + End(5))}},
      {"everything.docx",
       "a logo, a field, a footnote, a comment and a deletion together",
       {Para(Logo(1) + Run(" Orvel Traders ") + SimpleField("PAGE", "1")) +
        Para(Run("In words") + "<w:r><w:footnoteReference w:id=\"1\"/></w:r>" +
             Comment(1, Run(" ")) + Deleted(1, "!@#OLD,OLD,LOWER,!@#") + Run(block + " only.")) +
        Para(Run("Amount: ") + Logo(2) + Amount("1000.50"))}},
  };
}

}  // namespace

// Writes the built cases into `folder` and then adds two ready-made files, returning them all in
// that order. The differential test asks for at least 40 vouchers, so the list cannot shrink far
// unnoticed.
std::vector<Voucher> WriteVouchers(const fs::path& folder) {
  std::vector<Voucher> vouchers;
  for (const Case& c : Cases()) {
    const fs::path path = folder / c.name;
    docx::testing::WriteZip(path, Package(c.parts));
    vouchers.push_back({c.name, c.story, path, c.international});
  }
  // The build supplies the source folder as a macro. These two vouchers are used where they lie
  // and not copied, so a caller must treat their paths as read-only; the test saves its results
  // under other names in its own folder.
  const fs::path source(ORVEL_SOURCE_DIR);
  vouchers.push_back({"voucher.docx", "the sample voucher", source / "examples" / "voucher.docx"});
  vouchers.push_back({"office_voucher.docx", "the voucher the office wrote",
                      source / "host" / "docx" / "testdata" / "office_voucher.docx"});
  return vouchers;
}

// Lets a test have this one voucher at a path of its choice, without writing the whole suite.
void WriteLogoVoucher(const fs::path& path) {
  for (const Case& c : Cases()) {
    // The name is a char pointer, so comparing it with the literal directly would compare
    // addresses; the string_view compares the characters. If no case bears this name, nothing is
    // written and no error is raised.
    if (std::string_view(c.name) == "logo_voucher.docx") {
      docx::testing::WriteZip(path, Package(c.parts));
    }
  }
}

}  // namespace differential
