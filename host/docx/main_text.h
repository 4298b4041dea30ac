// The main text of a document part, as the host counts it, and where each of its
// characters lives in the XML. Each code point of a run's text, each tab and break is one
// position; each paragraph end is one ("\r"), each table cell end and row end one ("\a"),
// except the end of the document's last paragraph, which no edit can remove and which the
// text does not hold (so "one\rtwo" is two paragraphs); a field counts by its result (the runs of a
// simple field, the runs between "separate" and "end" of a complex one); deleted text, text boxes
// and every other story count nothing. Edits and bookmark markers are written into the XML here, so
// that reading the text again gives what the edit made. The body is walked once, when the text is
// made; every change then keeps the index of pieces and markers in step by itself.
#pragma once

#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "host/docx/xml_part.h"

namespace docx {

// A bookmark of the part, from its start and end markers (paired by w:id).
struct MarkedBookmark {
  std::string name;
  std::string id;
  pugi::xml_node start_marker;
  pugi::xml_node end_marker;
  std::int32_t start = 0;
  std::int32_t end = 0;
};

class MainText {
 public:
  // The main text of `document`, a parsed main document part. Raises invalid_document(),
  // beginning with `where` (the file and the part), when it has no w:document root with a
  // w:body.
  MainText(pugi::xml_document& document, std::string_view where);

  // The text, UTF-8.
  std::string Text() const;
  // Every bookmark whose start and end markers are both found, in the order of their start
  // markers; a marker without its partner, a start behind its end, an empty name and a
  // name met before are left out.
  std::vector<MarkedBookmark> Bookmarks() const;
  // The highest w:id of a bookmark marker, -1 when there is none.
  std::int64_t HighestBookmarkId() const;

  // Writes into the XML that the stretch from start to end (exclusive) now holds `text`:
  // the stretch's runs, breaks and paragraph ends go; the new text takes the formatting of
  // the run where the stretch starts (at an insertion point, of the run before it, or the
  // run after it at a paragraph start); "\r" in it ends a paragraph, "\t" is a tab, "\v"
  // and "\n" a line break, "\f" a page break. Raises cannot_save(), changing nothing the
  // text reads, when the XML cannot follow: the stretch holds a table cell or row end, the
  // last paragraph end of a cell, or a paragraph end before or behind a table; text goes
  // behind the last paragraph end of a cell or row; the text holds a character that XML
  // cannot hold, or a paragraph end while it goes into a run outside any paragraph (which
  // only a malformed body holds).
  void Replace(std::int32_t start, std::int32_t end, std::u32string_view text);

  // Writes the markers of bookmark `name` with w:id `id` around start..end, splitting runs
  // where a marker falls inside one.
  void PlaceBookmark(std::string_view id, std::string_view name, std::int32_t start,
                     std::int32_t end);
  // Removes every start marker named `name` and every end marker that shares an id with
  // one of them.
  void RemoveBookmark(std::string_view name);

 private:
  // One stretch of the text and the element that holds it.
  struct Piece {
    enum class Kind : std::uint8_t { kText, kRunChar, kParagraphEnd, kCellEnd, kRowEnd };
    Kind kind = Kind::kText;
    pugi::xml_node node;  // the w:t, w:tab/w:br/w:cr, w:p, w:tc or w:tr
    std::int32_t start = 0;
    std::int32_t length = 0;
  };
  struct Marker {
    pugi::xml_node node;  // a w:bookmarkStart or w:bookmarkEnd
    std::int32_t position = 0;
    bool is_start = false;
  };

  void Scan();
  void Visit(pugi::xml_node container, std::vector<bool>& fields);
  void VisitRun(pugi::xml_node run, std::vector<bool>& fields);
  void AddPiece(Piece::Kind kind, pugi::xml_node node, std::int32_t length);
  std::size_t PieceAt(std::int32_t position) const;
  pugi::xml_node& EndOf(pugi::xml_node paragraph, std::size_t from);
  void SplitTextAt(std::int32_t position);
  pugi::xml_node InsertAtStartSide(std::int32_t position, const char* name);
  pugi::xml_node InsertAtEndSide(std::int32_t position, const char* name);
  pugi::xml_node SplitRunBefore(pugi::xml_node child);
  pugi::xml_node SplitRunAfter(pugi::xml_node child);
  pugi::xml_node SplitParagraphAt(pugi::xml_node cursor);
  void MergeParagraphs(pugi::xml_node first, pugi::xml_node second);
  pugi::xml_node ShallowCopyAfter(pugi::xml_node element);
  void SetText(pugi::xml_node t, std::string_view text);

  QualifiedNames names_;
  pugi::xml_node body_;
  std::vector<Piece> pieces_;
  std::vector<Marker> markers_;
  std::int32_t length_ = 0;
  pugi::xml_node final_paragraph_;  // the body's last paragraph, whose end is not counted
};

}  // namespace docx
