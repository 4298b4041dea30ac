// The main text of a Writer document, read in one call or by one walk of its paragraphs and
// their text portions, and the way between positions and places.
#include "host/office/text_index.h"

#include <algorithm>
#include <com/sun/star/beans/Property.hpp>
#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/PropertyState.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XMultiPropertyStates.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertyState.hpp>
#include <com/sun/star/container/NoSuchElementException.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/XRedlinesSupplier.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XEndnotesSupplier.hpp>
#include <com/sun/star/text/XFootnotesSupplier.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>
#include <com/sun/star/util/XSearchDescriptor.hpp>
#include <com/sun/star/util/XSearchable.hpp>
#include <limits>
#include <optional>
#include <utility>

#include "host/memory/code_points.h"
#include "host/office/uno_text.h"
#include "vb/error.h"

namespace host::office {
namespace {

namespace uno = css::uno;
namespace text = css::text;
using css::container::XEnumerationAccess;
using css::container::XIndexAccess;

// The three ends a paragraph can get when it is added: its own end, the end of a cell or row, or
// none. kNoEnd is only a signal to AddParagraph and is never stored in the text.
constexpr char32_t kParagraphEnd = U'\r';
constexpr char32_t kCellEnd = U'\a';
constexpr char32_t kNoEnd = 0;

// One element for each code point, so that an index into the result is a host position. A letter
// followed by a character outside the Basic Multilingual Plane has a UTF-16 length of 3 and gives
// 2 elements; iterateCodePoints moves `i` past both units of a pair.
std::u32string CodePointsOf(const rtl::OUString& text) {
  std::u32string points;
  points.reserve(static_cast<std::size_t>(text.getLength()));
  for (sal_Int32 i = 0; i < text.getLength();) points.push_back(text.iterateCodePoints(&i));
  return points;
}

// Moves the cursor `steps` characters on. The office's cursor steps over a character
// outside the Basic Multilingual Plane (two UTF-16 units) at once, as the host counts it,
// and over a paragraph end as one.
void GoRight(const uno::Reference<text::XTextCursor>& cursor, std::int32_t steps, bool expand) {
  // goRight takes a 16-bit count, so a long way is cut into pieces: 70000 steps become 32767,
  // 32767 and 4466.
  constexpr std::int32_t kStep = std::numeric_limits<sal_Int16>::max();
  while (steps > 0) {
    const std::int32_t step = std::min(steps, kStep);
    cursor->goRight(static_cast<sal_Int16>(step), expand);
    steps -= step;
  }
}

// The row of a cell by its name ("B3" is in row 3; "A2.1.1", a cell of a split cell, in
// row 2).
std::int32_t RowOf(const rtl::OUString& name) {
  // Letters are skipped and the first run of digits is read, so "A2.1.1" stops at the first dot
  // with 2. A name without digits gives 0.
  std::int32_t row = 0;
  sal_Int32 i = 0;
  while (i < name.getLength() && !(name[i] >= '0' && name[i] <= '9')) ++i;
  while (i < name.getLength() && name[i] >= '0' && name[i] <= '9') {
    row = row * 10 + (name[i] - '0');
    ++i;
  }
  return row;
}

// Every element of `access`'s enumeration. Each call is a round trip to the office: the end
// is where nextElement fails rather than a hasMoreElements for each element.
std::vector<uno::Any> ElementsOf(const uno::Reference<XEnumerationAccess>& access) {
  std::vector<uno::Any> elements;
  const auto enumeration = access->createEnumeration();
  for (;;) {
    try {
      elements.push_back(enumeration->nextElement());
    } catch (const css::container::NoSuchElementException&) {
      break;
    }
  }
  return elements;
}

// Portions that hold no place of the text flow of their own.
bool IsMark(const rtl::OUString& type) {
  return type == "ReferenceMark" || type == "DocumentIndexMark" || type == "SoftPageBreak" ||
         type == "Ruby";
}

// Portions that stand in the text flow and count nothing, as the .docx host counts a
// picture, a note reference and a comment's marks.
bool CountsNothing(const rtl::OUString& type) {
  return type == "Frame" || type == "Footnote" || type == "Annotation" || type == "AnnotationEnd";
}

// What the walk reads of a bookmark's mark, in one call.
const uno::Sequence<rtl::OUString> kBookmarkProperties = [] {
  uno::Sequence<rtl::OUString> names(3);
  names.getArray()[0] = "Bookmark";
  names.getArray()[1] = "IsStart";
  names.getArray()[2] = "IsCollapsed";
  return names;
}();

// The text of a portion as the host reads it: a line break is "\v".
std::u32string PortionText(const rtl::OUString& text) {
  std::u32string points = CodePointsOf(text);
  std::replace(points.begin(), points.end(), U'\n', U'\v');
  return points;
}

// Whether `text` makes no paragraph, cell or line structure of its own in the office.
bool IsPlainRun(std::u32string_view text) {
  // Control characters other than the tab count as structure. Replace patches the index in place
  // only for plain runs, because a "\r" or "\n" in the new text could split a paragraph and make
  // the stored starts wrong.
  return std::all_of(text.begin(), text.end(),
                     [](char32_t point) { return point >= 0x20 || point == U'\t'; });
}

// The character formatting of a stretch: the names of the character properties set on it
// directly, with their values, and those it takes from its styles.
struct Formatting {
  uno::Sequence<rtl::OUString> direct_names;
  uno::Sequence<uno::Any> direct_values;
  uno::Sequence<rtl::OUString> styled_names;
};

// Character properties a stretch of text can be given, without those the office derives.
std::vector<rtl::OUString> CharacterProperties(
    const uno::Reference<css::beans::XPropertySet>& set) {
  std::vector<rtl::OUString> names;
  for (const css::beans::Property& property : set->getPropertySetInfo()->getProperties()) {
    if (!property.Name.startsWith("Char") || property.Name == "CharAutoStyleName" ||
        property.Name == "CharStyleNames" ||
        (property.Attributes & css::beans::PropertyAttribute::READONLY) != 0) {
      continue;
    }
    names.push_back(property.Name);
  }
  return names;
}

std::optional<Formatting> FormattingOf(const uno::Reference<text::XTextRange>& range) {
  try {
    const uno::Reference<css::beans::XMultiPropertySet> values(range, uno::UNO_QUERY_THROW);
    const uno::Reference<css::beans::XPropertyState> states(range, uno::UNO_QUERY_THROW);
    const std::vector<rtl::OUString> names =
        CharacterProperties(uno::Reference<css::beans::XPropertySet>(range, uno::UNO_QUERY_THROW));
    const uno::Sequence<rtl::OUString> all(names.data(), static_cast<sal_Int32>(names.size()));
    const uno::Sequence<css::beans::PropertyState> state = states->getPropertyStates(all);
    const uno::Sequence<uno::Any> value = values->getPropertyValues(all);
    std::vector<rtl::OUString> direct, styled;
    std::vector<uno::Any> direct_values;
    for (sal_Int32 i = 0; i < all.getLength(); ++i) {
      if (state[i] == css::beans::PropertyState_DIRECT_VALUE) {
        direct.push_back(all[i]);
        direct_values.push_back(value[i]);
      } else {
        styled.push_back(all[i]);
      }
    }
    return Formatting{
        uno::Sequence<rtl::OUString>(direct.data(), static_cast<sal_Int32>(direct.size())),
        uno::Sequence<uno::Any>(direct_values.data(), static_cast<sal_Int32>(direct_values.size())),
        uno::Sequence<rtl::OUString>(styled.data(), static_cast<sal_Int32>(styled.size()))};
  } catch (const uno::Exception&) {
    // Formatting the office will not tell: the new text keeps the office's own.
    return std::nullopt;
  }
}

// Gives the stretch that formatting: the directly set values, and the styles' for the rest.
void Format(const uno::Reference<text::XTextRange>& range, const Formatting& formatting) {
  try {
    uno::Reference<css::beans::XMultiPropertyStates>(range, uno::UNO_QUERY_THROW)
        ->setPropertiesToDefault(formatting.styled_names);
    uno::Reference<css::beans::XMultiPropertySet>(range, uno::UNO_QUERY_THROW)
        ->setPropertyValues(formatting.direct_names, formatting.direct_values);
  } catch (const uno::Exception&) {
    // The words are written; a property the office refuses leaves them as it formats them.
  }
}

}  // namespace

TextIndex::TextIndex(uno::Reference<text::XTextDocument> document)
    : document_(std::move(document)) {
  Read();
}

void TextIndex::Read() {
  InOffice("read the document's text", [&] {
    text_.clear();
    paragraphs_.clear();
    pieces_.clear();
    texts_.clear();
    deleted_ = false;
    const auto body = document_->getText();
    flat_ = IsFlat();
    if (!flat_) {
      ReadText(body, kNoEnd);
      return;
    }
    // One paragraph end between paragraphs, as the office writes it in the whole text.
    text_ = CodePointsOf(body->getString());
    std::replace(text_.begin(), text_.end(), U'\n', kParagraphEnd);
    texts_.push_back(
        {body, uno::Reference<text::XTextRangeCompare>(body, uno::UNO_QUERY_THROW), {}});
  });
}

namespace {

// Whether one of `contents` (each a text content) is anchored in `body` itself: a header's
// page number or a logo in the footer leaves the body one run of plain paragraphs.
bool AnyInBody(const std::vector<uno::Any>& contents, const uno::Reference<text::XText>& body) {
  return std::any_of(contents.begin(), contents.end(), [&](const uno::Any& element) {
    const uno::Reference<text::XTextContent> content(element, uno::UNO_QUERY);
    if (!content.is()) return true;
    const auto anchor = content->getAnchor();
    return !anchor.is() || anchor->getText() == body;
  });
}

}  // namespace

// Writer keeps every drawing object (pictures, shapes, text boxes) on the one draw page
// that the interface of old gives; the interface is marked deprecated for other documents.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
bool TextIndex::IsFlat() const {
  const auto body = document_->getText();
  // While changes are recorded, the host's own edits leave tracked deletions behind.
  if (uno::Reference<css::beans::XPropertySet>(document_, uno::UNO_QUERY_THROW)
          ->getPropertyValue("RecordChanges")
          .get<bool>() ||
      uno::Reference<text::XTextTablesSupplier>(document_, uno::UNO_QUERY_THROW)
          ->getTextTables()
          ->hasElements() ||
      uno::Reference<text::XFootnotesSupplier>(document_, uno::UNO_QUERY_THROW)
          ->getFootnotes()
          ->hasElements() ||
      uno::Reference<text::XEndnotesSupplier>(document_, uno::UNO_QUERY_THROW)
          ->getEndnotes()
          ->hasElements() ||
      uno::Reference<css::document::XRedlinesSupplier>(document_, uno::UNO_QUERY_THROW)
          ->getRedlines()
          ->hasElements()) {
    return false;
  }
  const uno::Reference<XIndexAccess> drawn(
      uno::Reference<css::drawing::XDrawPageSupplier>(document_, uno::UNO_QUERY_THROW)
          ->getDrawPage(),
      uno::UNO_QUERY_THROW);
  std::vector<uno::Any> objects;
  for (sal_Int32 i = 0; i < drawn->getCount(); ++i) objects.push_back(drawn->getByIndex(i));
  if (AnyInBody(objects, body) || AnyInBody(ElementsOf(uno::Reference<text::XTextFieldsSupplier>(
                                                           document_, uno::UNO_QUERY_THROW)
                                                           ->getTextFields()),
                                            body)) {
    return false;
  }
  const uno::Reference<css::util::XSearchable> searchable(document_, uno::UNO_QUERY_THROW);
  const auto descriptor = searchable->createSearchDescriptor();
  descriptor->setSearchString("\\n");
  descriptor->setPropertyValue("SearchRegularExpression", uno::Any(true));
  return !searchable->findFirst(descriptor).is();
}
#pragma GCC diagnostic pop

void TextIndex::ReadText(const uno::Reference<text::XText>& text, char32_t last_end) {
  const std::size_t index = texts_.size();
  texts_.push_back({text, uno::Reference<text::XTextRangeCompare>(text, uno::UNO_QUERY_THROW), {}});
  // A paragraph is told from a table by being a text range.
  const std::vector<uno::Any> elements =
      ElementsOf(uno::Reference<XEnumerationAccess>(text, uno::UNO_QUERY_THROW));
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const bool last = i + 1 == elements.size();
    uno::Reference<text::XTextRange> paragraph(elements[i], uno::UNO_QUERY);
    if (paragraph.is()) {
      AddParagraph(paragraph, index, last ? last_end : kParagraphEnd);
      continue;
    }
    const uno::Reference<text::XTextTable> table(elements[i], uno::UNO_QUERY_THROW);
    const uno::Sequence<rtl::OUString> names = table->getCellNames();
    for (sal_Int32 c = 0; c < names.getLength(); ++c) {
      ReadText(uno::Reference<text::XText>(table->getCellByName(names[c]), uno::UNO_QUERY_THROW),
               kParagraphEnd);
      AddEnd(index);
      if (c + 1 == names.getLength() || RowOf(names[c + 1]) != RowOf(names[c])) AddEnd(index);
    }
  }
}

void TextIndex::WalkPortions(const uno::Reference<text::XTextRange>& paragraph, std::int32_t start,
                             bool& deleted, std::vector<Piece>& pieces,
                             std::u32string& characters) const {
  for (const uno::Any& element :
       ElementsOf(uno::Reference<XEnumerationAccess>(paragraph, uno::UNO_QUERY_THROW))) {
    const uno::Reference<css::beans::XPropertySet> portion(element, uno::UNO_QUERY_THROW);
    const uno::Reference<text::XTextRange> range(element, uno::UNO_QUERY_THROW);
    rtl::OUString type;
    portion->getPropertyValue("TextPortionType") >>= type;
    const std::int32_t at = start + static_cast<std::int32_t>(characters.size());
    if (type == "Redline") {
      rtl::OUString change;
      portion->getPropertyValue("RedlineType") >>= change;
      if (change == "Delete") deleted = portion->getPropertyValue("IsStart").get<bool>();
    } else if (type == "Bookmark") {
      const auto names =
          uno::Reference<css::beans::XMultiPropertySet>(portion, uno::UNO_QUERY_THROW)
              ->getPropertyValues(kBookmarkProperties);
      const auto bookmark = names[0].get<uno::Reference<css::container::XNamed>>();
      const bool collapsed = names[2].get<bool>();
      const bool starts = collapsed || names[1].get<bool>();
      pieces.push_back({Piece::Kind::kBookmark, range, at, 0, FromOffice(bookmark->getName()),
                        starts, collapsed || !starts});
    } else if (IsMark(type)) {
      continue;
    } else if (CountsNothing(type) || (deleted && (type == "Text" || type == "TextField"))) {
      pieces.push_back({Piece::Kind::kNothing, range, at, 0});
    } else if (type == "Text" || type == "TextField") {
      const std::u32string shown = PortionText(range->getString());
      if (shown.empty()) continue;
      pieces.push_back({type == "Text" ? Piece::Kind::kText : Piece::Kind::kField, range, at,
                        static_cast<std::int32_t>(shown.size())});
      characters += shown;
    } else {
      throw vb::invalid_procedure_call(
          "The office holds a part of the text (\"" + FromOffice(type) +
          "\") that Orvel cannot count as it counts the document saved as .docx; the "
          "document was left as it is");
    }
  }
}

void TextIndex::AddParagraph(const uno::Reference<text::XTextRange>& range, std::size_t text,
                             char32_t end) {
  std::u32string characters;
  std::vector<Piece> pieces;
  const bool deleted_at_start = deleted_;
  WalkPortions(range, length(), deleted_, pieces, characters);
  paragraphs_.push_back({range, text, length(), static_cast<std::int32_t>(characters.size()),
                         pieces_.size(), pieces.size(), deleted_at_start});
  pieces_.insert(pieces_.end(), pieces.begin(), pieces.end());
  texts_[text].paragraphs.push_back(paragraphs_.size() - 1);
  text_ += characters;
  if (end != kNoEnd) text_.push_back(end);
}

void TextIndex::AddEnd(std::size_t text) {
  paragraphs_.push_back({nullptr, text, length(), 0, pieces_.size(), 0, false});
  text_.push_back(kCellEnd);
}

// Needs 0 <= start <= end <= length(). A start beyond the text makes substr throw
// std::out_of_range, which is not a vb::Error.
std::string TextIndex::Text(std::int32_t start, std::int32_t end) const {
  return host::memory::EncodeUtf8(std::u32string_view(text_).substr(
      static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

std::int32_t TextIndex::Find(std::u32string_view text, std::int32_t from) const {
  // An empty text would otherwise be found at `from` itself. A `from` beyond the end finds nothing
  // and gives -1 as well.
  if (text.empty()) return -1;
  const std::size_t at = text_.find(text, static_cast<std::size_t>(from));
  return at == std::u32string::npos ? -1 : static_cast<std::int32_t>(at);
}

std::size_t TextIndex::ParagraphAt(std::int32_t position) const {
  // Finds the first paragraph that starts behind the position and steps one back. With "abc\r" at
  // 0 and "de" at 4, position 3 (the end of the first) gives paragraph 0 and position 4 gives
  // paragraph 1. Needs paragraphs_ filled and in order of start.
  const auto behind = std::upper_bound(
      paragraphs_.begin(), paragraphs_.end(), position,
      [](std::int32_t at, const Paragraph& paragraph) { return at < paragraph.start; });
  return static_cast<std::size_t>(behind - paragraphs_.begin()) - 1;
}

uno::Reference<text::XTextRange> TextIndex::PlaceInParagraph(const Paragraph& paragraph,
                                                             std::int32_t position,
                                                             Side side) const {
  const auto begin = pieces_.begin() + static_cast<std::ptrdiff_t>(paragraph.first_piece);
  const auto end = begin + static_cast<std::ptrdiff_t>(paragraph.pieces);
  const auto& text = texts_[paragraph.text].text;
  for (auto piece = begin; piece != end; ++piece) {
    if (!(piece->start < position && position < piece->start + piece->length)) continue;
    if (piece->kind == Piece::Kind::kField) {
      throw vb::invalid_procedure_call(
          "The office cannot place text inside a field's shown text; the document was left "
          "as it is");
    }
    const auto cursor = text->createTextCursorByRange(piece->range->getStart());
    GoRight(cursor, position - piece->start, false);
    return uno::Reference<text::XTextRange>(cursor, uno::UNO_QUERY_THROW);
  }
  if (side == Side::kBehind) {
    const auto counted = std::find_if(begin, end, [&](const Piece& piece) {
      return piece.length > 0 && piece.start >= position;
    });
    return counted != end ? counted->range->getStart() : paragraph.range->getEnd();
  }
  const auto counted = std::find_if(
      std::make_reverse_iterator(end), std::make_reverse_iterator(begin), [&](const Piece& piece) {
        return piece.length > 0 && piece.start + piece.length <= position;
      });
  return counted != std::make_reverse_iterator(begin) ? counted->range->getEnd()
                                                      : paragraph.range->getStart();
}

uno::Reference<text::XTextRange> TextIndex::PlaceOf(std::int32_t position, Side side,
                                                    std::size_t* text) const {
  if (flat_) {
    *text = 0;
    const auto cursor = texts_[0].text->createTextCursor();
    cursor->gotoStart(false);
    GoRight(cursor, position, false);
    return uno::Reference<text::XTextRange>(cursor, uno::UNO_QUERY_THROW);
  }
  std::size_t at = ParagraphAt(position);
  // The end of a cell or a row is where the paragraph before it ends.
  if (!paragraphs_[at].range.is()) {
    while (!paragraphs_[at].range.is()) --at;
    position = paragraphs_[at].start + paragraphs_[at].length;
  }
  const Paragraph& paragraph = paragraphs_[at];
  *text = paragraph.text;
  return PlaceInParagraph(paragraph, std::min(position, paragraph.start + paragraph.length), side);
}

uno::Reference<text::XTextRange> TextIndex::RangeOf(std::int32_t start, std::int32_t end) const {
  return InOffice("find a place in the document", [&]() -> uno::Reference<text::XTextRange> {
    std::size_t start_text = 0;
    std::size_t end_text = 0;
    const auto from = PlaceOf(start, Side::kBehind, &start_text);
    if (start == end) return from;
    const auto to = PlaceOf(end, Side::kBefore, &end_text);
    if (start_text != end_text) {
      throw vb::invalid_procedure_call(
          "The office cannot hold a stretch that begins and ends in different table cells or "
          "on either side of a table's border");
    }
    const auto cursor = texts_[start_text].text->createTextCursorByRange(from);
    cursor->gotoRange(to, true);
    return uno::Reference<text::XTextRange>(cursor, uno::UNO_QUERY_THROW);
  });
}

std::int32_t TextIndex::PositionInParagraph(const Paragraph& paragraph, const Story& story,
                                            const uno::Reference<text::XTextRange>& place) const {
  // The last piece that begins at or before the place.
  std::size_t low = 0;
  std::size_t high = paragraph.pieces;
  while (low < high) {
    const std::size_t middle = (low + high) / 2;
    const Piece& piece = pieces_[paragraph.first_piece + middle];
    if (story.compare->compareRegionStarts(piece.range, place) >= 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == 0) return paragraph.start;
  const Piece& piece = pieces_[paragraph.first_piece + low - 1];
  switch (piece.kind) {
    case Piece::Kind::kNothing:
    case Piece::Kind::kBookmark:
      return piece.start;
    case Piece::Kind::kField:
      return story.compare->compareRegionStarts(piece.range, place) == 0
                 ? piece.start
                 : piece.start + piece.length;
    case Piece::Kind::kText:
      break;
  }
  const auto cursor = story.text->createTextCursorByRange(piece.range->getStart());
  cursor->gotoRange(place, true);
  const auto within = static_cast<std::int32_t>(CodePointsOf(cursor->getString()).size());
  return piece.start + std::min(within, piece.length);
}

std::int32_t TextIndex::PositionOf(const uno::Reference<text::XTextRange>& place) const {
  return InOffice("find a position in the document", [&] {
    const auto start = place->getStart();
    const auto owner = start->getText();
    if (flat_) {
      if (owner != texts_[0].text) {
        throw vb::invalid_procedure_call("The place is not in the document's main text");
      }
      const auto cursor = owner->createTextCursor();
      cursor->gotoStart(false);
      cursor->gotoRange(start, true);
      return static_cast<std::int32_t>(CodePointsOf(cursor->getString()).size());
    }
    const auto found = std::find_if(texts_.begin(), texts_.end(),
                                    [&](const Story& story) { return story.text == owner; });
    if (found == texts_.end()) {
      throw vb::invalid_procedure_call("The place is not in the document's main text");
    }
    // The last paragraph of that text that starts at or before the place.
    const std::vector<std::size_t>& list = found->paragraphs;
    std::size_t low = 0;
    std::size_t high = list.size();
    while (high - low > 1) {
      const std::size_t middle = (low + high) / 2;
      if (found->compare->compareRegionStarts(paragraphs_[list[middle]].range, start) >= 0) {
        low = middle;
      } else {
        high = middle;
      }
    }
    return PositionInParagraph(paragraphs_[list[low]], *found, start);
  });
}

std::int32_t TextIndex::Replace(std::int32_t start, std::int32_t end, std::string_view text) {
  const std::u32string points = host::memory::DecodeUtf8(text);
  const auto range = RangeOf(start, end);
  // The new text is formatted like the first character it replaces, as the .docx host gives
  // it the formatting of the first run it replaces.
  const std::optional<Formatting> first =
      end > start && !points.empty() ? FormattingOf(RangeOf(start, start + 1)) : std::nullopt;
  const std::int32_t written = InOffice("change the document's text", [&] {
    range->setString(ToOffice(text));
    const std::int32_t before = length();
    if (flat_ && IsPlainRun(points)) {
      text_.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), points);
      return static_cast<std::int32_t>(points.size());
    }
    // Within one paragraph, or across paragraph ends of one text that the edit joins.
    const std::size_t at = flat_ ? 0 : ParagraphAt(start);
    const std::size_t last = flat_ ? 0 : ParagraphAt(end);
    const auto joinable = [&] {
      for (std::size_t i = at; i <= last; ++i) {
        if (!paragraphs_[i].range.is() || paragraphs_[i].text != paragraphs_[at].text) {
          return false;
        }
      }
      return true;
    };
    if (!flat_ && IsPlainRun(points) && joinable() &&
        Rewalk(at, last, static_cast<std::int32_t>(points.size()) - (end - start))) {
      return static_cast<std::int32_t>(points.size());
    }
    Read();
    return length() - before + (end - start);
  });
  if (first) Format(RangeOf(start, start + written), *first);
  return written;
}

bool TextIndex::Rewalk(std::size_t at, std::size_t last, std::int32_t change) {
  // The paragraph walked again, those joined to it gone, the pieces behind it moved by the
  // change.
  Paragraph& paragraph = paragraphs_[at];
  const std::int32_t span = paragraphs_[last].start + paragraphs_[last].length - paragraph.start;
  std::vector<Piece> pieces;
  std::u32string now;
  bool deleted = paragraph.deleted_at_start;
  try {
    WalkPortions(paragraph.range, paragraph.start, deleted, pieces, now);
  } catch (const css::uno::Exception&) {
    // The office kept another of the joined paragraphs than the first: read afresh.
    if (last == at) throw;
    return false;
  }
  if (static_cast<std::int32_t>(now.size()) != span + change) return false;
  text_.replace(static_cast<std::size_t>(paragraph.start), static_cast<std::size_t>(span), now);
  const std::size_t old_pieces =
      paragraphs_[last].first_piece + paragraphs_[last].pieces - paragraph.first_piece;
  const auto first = pieces_.begin() + static_cast<std::ptrdiff_t>(paragraph.first_piece);
  pieces_.erase(first, first + static_cast<std::ptrdiff_t>(old_pieces));
  pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(paragraph.first_piece),
                 pieces.begin(), pieces.end());
  const auto added =
      static_cast<std::ptrdiff_t>(pieces.size()) - static_cast<std::ptrdiff_t>(old_pieces);
  paragraph.length = static_cast<std::int32_t>(now.size());
  paragraph.pieces = pieces.size();
  const std::size_t behind = paragraph.first_piece + paragraph.pieces;
  if (last > at) {
    paragraphs_.erase(paragraphs_.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                      paragraphs_.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    for (Story& story : texts_) story.paragraphs.clear();
    for (std::size_t i = 0; i < paragraphs_.size(); ++i) {
      if (paragraphs_[i].range.is()) texts_[paragraphs_[i].text].paragraphs.push_back(i);
    }
  }
  for (std::size_t i = at + 1; i < paragraphs_.size(); ++i) {
    paragraphs_[i].start += change;
    paragraphs_[i].first_piece =
        static_cast<std::size_t>(static_cast<std::ptrdiff_t>(paragraphs_[i].first_piece) + added);
  }
  for (std::size_t i = behind; i < pieces_.size(); ++i) pieces_[i].start += change;
  return true;
}

std::optional<std::pair<std::int32_t, std::int32_t>> TextIndex::BookmarkPlace(
    std::string_view name) const {
  std::optional<std::int32_t> start;
  std::optional<std::int32_t> end;
  for (const Piece& piece : pieces_) {
    if (piece.kind != Piece::Kind::kBookmark || piece.bookmark != name) continue;
    if (piece.starts && !start) start = piece.start;
    if (piece.ends) end = piece.start;
  }
  if (!start || !end || *end < *start) return std::nullopt;
  return std::pair{*start, *end};
}

void TextIndex::BookmarksChanged(std::int32_t position, std::string_view name) {
  if (flat_) return;
  InOffice("read the bookmarks", [&] {
    // A position at the end of a cell or row is where the paragraph before it ends.
    std::size_t holding = ParagraphAt(std::min(position, length()));
    while (holding > 0 && !paragraphs_[holding].range.is()) --holding;
    std::vector<std::size_t> walk = {holding};
    for (std::size_t at = 0; at < paragraphs_.size(); ++at) {
      const Paragraph& paragraph = paragraphs_[at];
      for (std::size_t i = paragraph.first_piece; i < paragraph.first_piece + paragraph.pieces;
           ++i) {
        if (pieces_[i].kind == Piece::Kind::kBookmark && pieces_[i].bookmark == name) {
          walk.push_back(at);
        }
      }
    }
    std::sort(walk.begin(), walk.end());
    walk.erase(std::unique(walk.begin(), walk.end()), walk.end());
    for (const std::size_t at : walk) {
      if (paragraphs_[at].range.is() && !Rewalk(at, at, 0)) {
        Read();
        return;
      }
    }
  });
}

}  // namespace host::office
