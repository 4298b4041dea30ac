// The main text of a Writer document as the host counts it, and the way between the host's
// positions and the office's places. Each character of a paragraph is one position, each
// paragraph end one ("\r"), the end of each table cell and of each table row one ("\a"),
// as the .docx host counts them; the end of the document's last paragraph, which no edit
// removes, is not counted. A cell holds paragraphs (and tables) of its own text, each with
// its end; the cell's end follows its last paragraph's, and has no place of its own in the
// office: it is placed where that paragraph ends, and so is the end of a row.
//
// The text comes from one walk of the office's text model: the paragraphs of each text
// (the body, and the cells of its tables in order) and the text portions of each paragraph
// with their types, counted as the .docx host counts the same document saved as .docx:
//   - a text portion counts its characters (a line break in it, "\n" to the office, reads
//     "\v"), unless it lies in a tracked deletion, which counts nothing;
//   - a field counts the characters it shows (the result the .docx host reads), and has
//     no place inside: a stretch that begins or ends inside one is refused;
//   - an object anchored as a character (a picture, a shape, a text box, a formula), a note
//     anchor and a comment's marks count nothing; objects anchored to the paragraph, page or
//     frame, bookmarks and the marks of tracked changes are not in the text flow at all;
//   - any other portion (text metadata, a content control the office keeps as one) is one
//     that the two hosts cannot count alike: reading refuses the document, in one line.
// A position where things of no count stand (a deletion, an object) is a place before them
// when a stretch ends there and behind them when it begins or an insertion goes there, so
// that new text never goes inside a tracked deletion and a stretch never takes an object
// that stands at its edge.
//
// A document with none of those things in its body (no table, line break, field, note, drawing
// object; no tracked change anywhere, and changes not recorded) is read in one call, as the office
// gives its whole text, and placed by moving from its start: each paragraph would be a round trip
// to the office. The index keeps in step with the edits that the host makes through Replace; an
// edit made in the office by anything else is seen after Read. Headers, footers, frames and notes
// are other texts and hold no positions. Every operation may raise office_failed().
#pragma once

#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host::office {

class TextIndex {
 public:
  // Reads the text; raises invalid_procedure_call() naming a portion that the hosts cannot
  // count alike.
  explicit TextIndex(css::uno::Reference<css::text::XTextDocument> document);

  // Reads the text afresh from the office.
  void Read();

  // The number of positions, and the characters from start to end (exclusive) as UTF-8.
  std::int32_t length() const { return static_cast<std::int32_t>(text_.size()); }
  std::string Text(std::int32_t start, std::int32_t end) const;
  // The first position at or behind `from` where `text` begins, or -1.
  std::int32_t Find(std::u32string_view text, std::int32_t from) const;

  // The position of a place of the office (the start of `place`). Raises
  // invalid_procedure_call() for a place outside the main text.
  std::int32_t PositionOf(const css::uno::Reference<css::text::XTextRange>& place) const;
  // The office's stretch from start to end. A position at the end of a cell or a row is
  // where the paragraph before it ends. Raises invalid_procedure_call() when the two lie in
  // different texts (a cell and the text around its table, or two cells), which the office
  // cannot span, or when either lies inside a field's shown text.
  css::uno::Reference<css::text::XTextRange> RangeOf(std::int32_t start, std::int32_t end) const;

  // Replaces start..end by `text` in the office and in the index; returns the number of
  // positions the new text takes.
  std::int32_t Replace(std::int32_t start, std::int32_t end, std::string_view text);

  // Where the bookmark `name` of the main text begins and ends, as the walk met its marks;
  // none when the text was read in one call or the walk met no such bookmark.
  std::optional<std::pair<std::int32_t, std::int32_t>> BookmarkPlace(std::string_view name) const;
  // Walks again the paragraphs that hold position `position` and the marks of the bookmark
  // `name`, after a bookmark was added or removed there.
  void BookmarksChanged(std::int32_t position, std::string_view name);

 private:
  // One text portion of a paragraph that the walk keeps.
  struct Piece {
    enum class Kind : std::uint8_t {
      kText,      // counted characters, one place each
      kField,     // counted characters without places inside
      kNothing,   // places of no count: deleted text, an object, a note anchor, a mark
      kBookmark,  // a bookmark's start or end mark, or both where it holds nothing
    };
    Kind kind = Kind::kText;
    css::uno::Reference<css::text::XTextRange> range;
    std::int32_t start = 0;  // its position
    std::int32_t length = 0;
    std::string bookmark = {};  // the name of a bookmark's mark
    bool starts = false;        // a bookmark's mark where it starts
    bool ends = false;          // a bookmark's mark where it ends
  };
  struct Paragraph {
    css::uno::Reference<css::text::XTextRange> range;  // null for the end of a cell or row
    std::size_t text;                                  // the index of its text in texts_
    std::int32_t start = 0;
    std::int32_t length = 0;  // its characters, without its end
    std::size_t first_piece = 0;
    std::size_t pieces = 0;
    bool deleted_at_start = false;  // it begins inside a tracked deletion
  };
  struct Story {
    css::uno::Reference<css::text::XText> text;
    css::uno::Reference<css::text::XTextRangeCompare> compare;
    std::vector<std::size_t> paragraphs;  // in order
  };
  // Which place a position stands for where things of no count stand.
  enum class Side : std::uint8_t { kBefore, kBehind };

  // Whether the main text holds nothing but paragraphs of plain characters (see above).
  bool IsFlat() const;
  void ReadText(const css::uno::Reference<css::text::XText>& text, char32_t last_end);
  // The end of a cell or a row of a table in `text`.
  void AddEnd(std::size_t text);
  void AddParagraph(const css::uno::Reference<css::text::XTextRange>& range, std::size_t text,
                    char32_t end);
  // The pieces and characters of a paragraph, from its text portions.
  // `deleted` says whether it begins inside a tracked deletion, and then whether it ends in
  // one.
  void WalkPortions(const css::uno::Reference<css::text::XTextRange>& paragraph, std::int32_t start,
                    bool& deleted, std::vector<Piece>& pieces, std::u32string& characters) const;
  // Walks paragraph `at` again after an edit that changed the positions from its start to
  // the end of paragraph `last` (at or behind it, in the same text) by `change`, joining
  // those paragraphs into it; false, changing nothing, when the office's paragraphs changed
  // otherwise (the edit made paragraphs, or kept another of those it joined).
  bool Rewalk(std::size_t at, std::size_t last, std::int32_t change);
  // The paragraph that holds position `position` (its characters and its end).
  std::size_t ParagraphAt(std::int32_t position) const;
  // A collapsed cursor at `position`, on `side` of what counts nothing there.
  css::uno::Reference<css::text::XTextRange> PlaceOf(std::int32_t position, Side side,
                                                     std::size_t* text) const;
  css::uno::Reference<css::text::XTextRange> PlaceInParagraph(const Paragraph& paragraph,
                                                              std::int32_t position,
                                                              Side side) const;
  std::int32_t PositionInParagraph(const Paragraph& paragraph, const Story& story,
                                   const css::uno::Reference<css::text::XTextRange>& place) const;

  css::uno::Reference<css::text::XTextDocument> document_;
  std::u32string text_;
  std::vector<Paragraph> paragraphs_;
  std::vector<Piece> pieces_;  // the pieces of every paragraph, in the paragraphs' order
  std::vector<Story> texts_;
  bool deleted_ = false;  // the walk is inside a tracked deletion
  bool flat_ = false;     // read as one text: paragraphs_ is empty, texts_ holds the body alone
};

}  // namespace host::office
