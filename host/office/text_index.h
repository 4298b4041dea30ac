// The main text of a Writer document as the host counts it, and the way between the host's
// positions and the office's places. Each character of a paragraph is one position, each
// paragraph end one ("\r"), the end of each table cell and of each table row one ("\a"),
// as the .docx host counts them; the end of the document's last paragraph, which no edit
// removes, is not counted. A cell holds paragraphs (and tables) of its own text, each with
// its end; the cell's end follows its last paragraph's, and has no place of its own in the
// office: it is placed where that paragraph ends, and so is the end of a row.
//
// The index reads the whole text once (every paragraph's string) and keeps it in step with
// the edits that the host makes through Replace; an edit made in the office by anything
// else is seen after Read. Places are found in the office by a binary search over the
// paragraphs of the text that holds them, comparing only within that text, as the office
// compares ranges of one text only.
//
// Not modelled: a field counts by the characters of its shown result when read, while the
// office moves over it as one place; the rows of a table with split cells are told apart
// by the cells' names alone; text frames, headers and footers are other texts and hold no
// positions. Every operation may raise office_failed().
#pragma once

#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host::office {

class TextIndex {
 public:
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
  // different texts (a cell and the text around its table, or two cells), which the office cannot
  // span.
  css::uno::Reference<css::text::XTextRange> RangeOf(std::int32_t start, std::int32_t end) const;

  // Replaces start..end by `text` in the office and in the index; returns the number of
  // positions the new text takes.
  std::int32_t Replace(std::int32_t start, std::int32_t end, std::string_view text);

 private:
  struct Paragraph {
    css::uno::Reference<css::text::XTextRange> range;  // null for the end of a cell or row
    std::size_t text;                                  // the index of its text in texts_
    std::int32_t start = 0;
    std::int32_t length = 0;  // its characters, without its end
  };
  struct Story {
    css::uno::Reference<css::text::XText> text;
    css::uno::Reference<css::text::XTextRangeCompare> compare;
    std::vector<std::size_t> paragraphs;  // in order
  };

  // Whether the main text is one run of paragraphs: no table anywhere, no line break
  // (which the whole text would show like a paragraph end). Such a text is read in one call
  // and placed by moving from its start, instead of paragraph by paragraph, each a round
  // trip to the office.
  bool IsFlat() const;
  void ReadText(const css::uno::Reference<css::text::XText>& text, char32_t last_end);
  // The end of a cell or a row of a table in `text`.
  void AddEnd(std::size_t text);
  void AddParagraph(const css::uno::Reference<css::text::XTextRange>& range, std::size_t text,
                    char32_t end);
  // The paragraph that holds position `position` (its characters and its end).
  std::size_t ParagraphAt(std::int32_t position) const;
  // A collapsed cursor at `position`.
  css::uno::Reference<css::text::XTextRange> PlaceOf(std::int32_t position,
                                                     std::size_t* text) const;

  css::uno::Reference<css::text::XTextDocument> document_;
  std::u32string text_;
  std::vector<Paragraph> paragraphs_;
  std::vector<Story> texts_;
  bool flat_ = false;  // read as one text: paragraphs_ is empty, texts_ holds the body alone
};

}  // namespace host::office
