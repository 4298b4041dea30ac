// The text of one story of a document (the main text, or a header, footer, note, comment or
// text box), as the host counts it, and where each of its characters lives in the XML. Each
// code point of a run's text is one position, and so is each other run content that shows
// as a character: a tab or positional tab ("\t"), a line break or carriage return ("\v"), a
// page break ("\f"), an optional hyphen (U+00AD), a non-breaking hyphen (U+2011), a symbol
// (SymbolCharacter below); each paragraph end is one ("\r"), each table cell end and row
// end one ("\a"), except the end of the story's last paragraph (standing in the story's
// element, or only inside content controls there), which no edit can remove and which the
// text does not hold (so "one\rtwo" is two paragraphs); a field counts by its result (the
// runs of a simple field, the runs between "separate" and "end" of a complex one); deleted
// text, note references, pictures and the text boxes and other stories anchored in it
// count nothing. Edits and bookmark markers are written into the XML here, so that reading the text
// again gives what the edit made. The body is walked once, when the text is made; every change
// then keeps the index of pieces, markers and fields in step by itself. The pieces and the
// markers are kept in balanced trees (host/memory/weighted_sequence.h) that weigh a piece by
// its length and a marker by its distance from the marker before it, so that an edit costs
// what it touches: the pieces and markers of its stretch, O(log n) for finding them and for
// moving everything behind it, whatever the document holds; the fields are walked.
#pragma once

#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/docx/xml_part.h"
#include "host/memory/text_store.h"
#include "host/memory/weighted_sequence.h"

namespace docx {

// What an optional and a non-breaking hyphen read as; text written with them gets the
// hyphen elements back.
inline constexpr char32_t kSoftHyphen = 0x00AD;
inline constexpr char32_t kNonBreakingHyphen = 0x2011;
// What a symbol whose code cannot be read as a character reads as.
inline constexpr char32_t kUnreadableSymbol = 0xFFFD;

// The character a symbol (w:sym) reads as, from its w:char, a hexadecimal code: a code
// below 0x100 moved into U+F000..U+F0FF, where the word processor keeps the characters of a
// symbol font, a higher one as it is; kUnreadableSymbol for a code that is no hexadecimal
// number or names no character that a document can hold.
char32_t SymbolCharacter(std::string_view code);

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
  // The story held by the element `story` (a w:hdr, w:ftr, w:footnote, w:endnote,
  // w:comment or w:txbxContent), whose part names WordprocessingML elements by `names`.
  MainText(pugi::xml_node story, QualifiedNames names);

  // The text, UTF-8, and its length in positions.
  std::string Text() const;
  // The text added to `store` a piece at a time, never held whole beside it.
  void AppendTextTo(host::memory::TextStore& store) const;
  std::int32_t Length() const { return length_; }
  // Every bookmark whose start and end markers are both found, in the order of their start
  // markers; a marker without its partner, an empty name and a name met before are left out.
  // A start is paired with the first end of its w:id behind it that no earlier start of that
  // id took. A bookmark ends ahead of the last paragraph end of a table cell and of cell and
  // row ends that its end marker stands behind, as no edit can remove those.
  std::vector<MarkedBookmark> Bookmarks() const;
  // The position in front of `node`, an element of the story outside the text's pieces (a
  // run holding a drawing, say): where the first character behind it begins.
  std::int32_t PositionOf(pugi::xml_node node) const;
  // The highest w:id of a bookmark marker, -1 when there is none.
  std::int64_t HighestBookmarkId() const;
  // Whether a bookmark marker has the w:id `id`.
  bool BookmarkIdInUse(std::string_view id) const;

  // Writes into the XML that the stretch from start to end (exclusive) now holds `text`.
  // Everything the stretch holds goes, counted or not: text, breaks, paragraph ends, deleted
  // text, symbols, hyphens, note references, pictures, and every field whose whole result
  // it holds (a field with an empty result when it lies inside the stretch); bookmark and
  // comment markers stay. The new text takes the formatting of the stretch's first
  // character; at an insertion point where the last edit removed text and wrote none, it
  // goes in that text's place and takes its formatting; at another insertion point it takes
  // that of the run before it, or of the run after it at a paragraph start. It is written
  // outside every field whose result the edit does not change from inside and outside every
  // tracked insertion, and a content control it goes into stops showing its placeholder.
  // "\r" in it ends a paragraph, "\t" is a tab, "\v" and "\n" a line break, "\f" a page break,
  // U+00AD an optional hyphen, U+2011 a non-breaking one.
  // Paragraphs whose end goes join across the edges of the block content controls around
  // either, as plain paragraphs do. A content control locked against deletion (w:lock
  // "sdtLocked", "sdtContentLocked") stays when the edit empties it.
  // Raises cannot_save(), changing nothing the text reads, when the XML cannot follow or the
  // word processor would not edit: the stretch holds a table cell or row end, the last
  // paragraph end of a cell, a paragraph end before or behind a table (or another element
  // around paragraphs than a content control or custom XML, which the message names), part
  // of a field's result together with its start or end, or text of a content control whose
  // content is locked (w:lock "contentLocked", "sdtContentLocked"; named by its alias or
  // tag); text goes behind the last paragraph end of a cell or row; the text holds a
  // character that XML cannot hold, or a paragraph end while it goes into a run outside any
  // paragraph (which only a malformed body holds).
  void Replace(std::int32_t start, std::int32_t end, std::u32string_view text);

  // Removes what the last edit left in the XML for the next one (the mark of where it removed
  // text); saving calls it before the part is written.
  void Settle();

  // Writes the markers of bookmark `name` with w:id `id` around start..end, splitting runs
  // where a marker falls inside one.
  void PlaceBookmark(std::string_view id, std::string_view name, std::int32_t start,
                     std::int32_t end);
  // Removes the markers of the bookmark named `name` as Bookmarks() reads it; markers of
  // other bookmarks stay, even where they share its name or its id.
  void RemoveBookmark(std::string_view name);

 private:
  // One stretch of the text and the element that holds it; in pieces_, weighing its length,
  // so that its offset there is its start.
  // (The constructors say noexcept, which the tree asks of its items: an empty node, which
  // they hold, allocates nothing.)
  struct Piece {
    enum class Kind : std::uint8_t { kText, kRunChar, kParagraphEnd, kCellEnd, kRowEnd };
    Piece() noexcept {}
    Piece(Kind piece_kind, pugi::xml_node piece_node) noexcept
        : kind(piece_kind), node(piece_node) {}
    Kind kind = Kind::kText;
    pugi::xml_node node;  // the w:t, the run content of kRunChar, w:p, w:tc or w:tr
  };
  using Pieces = host::memory::WeightedSequence<Piece>;
  using PieceRef = Pieces::Handle;  // Pieces::kEnd: behind the last piece
  // A piece of an edit's new text, before it joins the index.
  struct NewPiece {
    Piece piece;
    std::int32_t length = 0;
  };
  // A bookmark marker; in markers_, weighing its distance from the marker before it (from 0
  // for the first), so that its offset and weight together are its position.
  struct Marker {
    Marker() noexcept {}
    Marker(pugi::xml_node marker_node, bool start) noexcept : node(marker_node), is_start(start) {}
    pugi::xml_node node;  // a w:bookmarkStart or w:bookmarkEnd
    bool is_start = false;
  };
  using Markers = host::memory::WeightedSequence<Marker>;
  using MarkerRef = Markers::Handle;
  // A marker and its position, as a walk of markers_ in order gives them.
  struct PlacedMarker {
    Marker marker;
    MarkerRef ref = Markers::kEnd;
    std::int32_t position = 0;
  };
  // A field outside any other field's instructions: a complex one from its "begin" to its
  // "end" character, or a simple one (begin and end both the w:fldSimple), with the
  // stretch of the text its result covers.
  struct Field {
    pugi::xml_node begin;
    pugi::xml_node end;
    std::int32_t result_start = 0;
    std::int32_t result_end = 0;
  };
  // A field being read: its index in fields_ when it is recorded there (it is not inside
  // another field's instructions), and whether its result has begun.
  struct OpenField {
    std::size_t index = 0;
    bool recorded = false;
    bool in_result = false;
  };
  // What an edit does to the fields it touches: which go whole (indexes into fields_).
  struct FieldPlan {
    std::vector<std::size_t> whole;
  };
  // What becomes of a node inside an edit's stretch.
  enum class Action : std::uint8_t { kKeep, kRemove, kDescend };

  // What the piece reads as, unless it is text (a w:t, whose text is its own).
  char32_t CharacterOf(const Piece& piece) const;
  void Scan();
  bool AtStoryLevel(pugi::xml_node paragraph) const;
  char32_t RunCharacter(pugi::xml_node node) const;
  void CheckJoin(pugi::xml_node first, pugi::xml_node second) const;
  // Whether the node stands inside a simple field of its paragraph.
  bool InSimpleField(pugi::xml_node node) const;
  std::string_view LockOf(pugi::xml_node control) const;
  void CheckLocks(std::int32_t start, std::int32_t end) const;
  void Visit(pugi::xml_node container, std::vector<OpenField>& open);
  void VisitRun(pugi::xml_node run, std::vector<OpenField>& open);
  void AddPiece(Piece::Kind kind, pugi::xml_node node, std::int32_t length);
  void AddMarker(pugi::xml_node node, bool is_start);
  // The piece that holds `position` (kEnd at the end of the text), and where a piece starts.
  PieceRef PieceAt(std::int32_t position) const { return pieces_.Find(position); }
  std::int32_t StartOf(PieceRef piece) const {
    return piece == Pieces::kEnd ? length_ : static_cast<std::int32_t>(pieces_.Offset(piece));
  }
  std::int32_t LengthOf(PieceRef piece) const {
    return static_cast<std::int32_t>(pieces_.Weight(piece));
  }
  // Every marker with its position, in order.
  std::vector<PlacedMarker> PlacedMarkers() const;
  // Moves a run of consecutive markers to the positions `positions` gives them (in order, not
  // decreasing, none ahead of the marker before the run) and the marker `behind` that follows
  // them (kEnd: none) to `behind_position`; every marker behind that one moves with it.
  void SetMarkerPositions(const std::vector<std::pair<MarkerRef, std::int32_t>>& positions,
                          MarkerRef behind, std::int32_t behind_position);
  pugi::xml_node& EndOf(pugi::xml_node paragraph, PieceRef from);
  void SplitTextAt(std::int32_t position);
  pugi::xml_node InsertAtStartSide(std::int32_t position, const char* name);
  pugi::xml_node InsertAtEndSide(std::int32_t position, const char* name);
  pugi::xml_node SplitRunBefore(pugi::xml_node child);
  pugi::xml_node SplitRunAfter(pugi::xml_node child);
  pugi::xml_node SplitParagraphAt(pugi::xml_node cursor);
  void MergeParagraphs(pugi::xml_node first, pugi::xml_node second,
                       std::vector<pugi::xml_node>& touched);
  pugi::xml_node ShallowCopyAfter(pugi::xml_node element);
  void SetText(pugi::xml_node t, std::string_view text);
  std::int32_t EditableEnd(std::int32_t end) const;
  bool FieldHolds(const Field& field, pugi::xml_node node) const;
  pugi::xml_node NewRunBeside(pugi::xml_node anchor, bool after, pugi::xml_node properties);
  pugi::xml_node IsolateCursor(pugi::xml_node cursor);
  bool HoldsNothing(pugi::xml_node node) const;
  Action ActionInStretch(pugi::xml_node node) const;

  // The phases of Replace, in their order.
  void CheckEdit(std::int32_t start, std::int32_t end, std::u32string_view text) const;
  std::vector<std::pair<pugi::xml_node, pugi::xml_node>> PlanJoins(std::int32_t start,
                                                                   std::int32_t end) const;
  FieldPlan PlanFields(std::int32_t start, std::int32_t end) const;
  void MarkRemovedText(std::int32_t start, std::int32_t end, PieceRef first,
                       std::u32string_view text);
  void DropRemovedMark();
  pugi::xml_node PlaceCursor(std::int32_t start, std::int32_t end, PieceRef first, PieceRef stop);
  pugi::xml_node LeaveFields(pugi::xml_node cursor, std::int32_t start, std::int32_t end);
  pugi::xml_node LeaveRevisions(pugi::xml_node cursor);
  void DropPlaceholder(pugi::xml_node cursor);
  void RemoveStretch(std::int32_t start, std::int32_t end, PieceRef first, PieceRef stop,
                     const FieldPlan& plan, std::vector<pugi::xml_node>& touched);
  void JoinParagraphs(const std::vector<std::pair<pugi::xml_node, pugi::xml_node>>& joins,
                      PieceRef stop, std::vector<pugi::xml_node>& touched);
  std::vector<NewPiece> WriteText(pugi::xml_node cursor, std::u32string_view text, PieceRef stop,
                                  std::vector<pugi::xml_node>& touched);
  void MoveMarkersAndFields(std::int32_t start, std::int32_t end, std::int32_t added_length,
                            pugi::xml_node cursor, const FieldPlan& plan);
  void RemoveEmptied(std::vector<pugi::xml_node>& touched);
  void ReindexPieces(PieceRef first, PieceRef stop, const std::vector<NewPiece>& added,
                     std::int32_t difference);

  QualifiedNames names_;
  pugi::xml_node body_;  // the story's element: the w:body of the main text, a w:hdr, ...
  Pieces pieces_;
  Markers markers_;
  std::int32_t last_marker_position_ = 0;  // while the body is walked
  std::vector<Field> fields_;              // in the order of their starts
  std::int32_t length_ = 0;
  // Where the last edit removed text without writing any, while its mark is in the XML.
  pugi::xml_node removed_mark_;
  std::int32_t removed_at_ = -1;
  pugi::xml_node final_paragraph_;  // the body's last paragraph, whose end is not counted
};

}  // namespace docx
