// Reading the main text out of the document part, and writing edits and bookmark markers
// back into it. The pieces (one per stretch of text, break or end), the bookmark markers and
// the fields are found by walking the body once. An edit first checks what the XML cannot
// follow, splits text at its two ends so that it covers whole pieces, marks where the new
// text goes with a temporary element (out of fields and tracked insertions it must not join),
// removes everything of the stretch between its first and last piece (widened to the fields
// it removes whole) but markers, joins the paragraphs whose ends went, and then writes the
// new text at the mark; the index follows it there: the stretch's pieces give way to those of
// the new text, the pieces, markers and fields behind it move by the difference, and a marker
// of the stretch stands before or behind the new text as it stands before or behind the mark.
// Every change keeps the order of the elements it leaves in place, which is what lets the
// index follow without walking the body again.
#include "host/docx/main_text.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <set>
#include <utility>

#include "host/memory/code_points.h"
#include "host/memory/memory_errors.h"

namespace docx {
namespace {

using host::memory::cannot_save;
using host::memory::DecodeUtf8;
using host::memory::EncodeUtf8;

// The temporary element that marks where an edit's new text goes.
constexpr char kCursor[] = "orvel-cursor";
// The element that marks where an edit removed text without writing any, until the next
// edit or saving: text written there next goes in its place, in the removed text's run.
constexpr char kRemovedMark[] = "orvel-removed";

// Elements whose content is part of the main text without adding to it.
const std::set<std::string_view, std::less<>> kContainers = {
    "tbl",       "hyperlink", "smartTag", "customXml", "ins",       "moveTo",
    "fldSimple", "dir",       "bdo",      "sdt",       "sdtContent"};

// Elements that mark a place without holding content: an edit's stretch leaves them.
const std::set<std::string_view, std::less<>> kMarkers = {"bookmarkStart",
                                                          "bookmarkEnd",
                                                          "commentRangeStart",
                                                          "commentRangeEnd",
                                                          "commentReference",
                                                          "permStart",
                                                          "permEnd",
                                                          "moveFromRangeStart",
                                                          "moveFromRangeEnd",
                                                          "moveToRangeStart",
                                                          "moveToRangeEnd",
                                                          "proofErr",
                                                          "customXmlInsRangeStart",
                                                          "customXmlInsRangeEnd",
                                                          "customXmlDelRangeStart",
                                                          "customXmlDelRangeEnd",
                                                          "lastRenderedPageBreak"};

// Elements that may stand around paragraphs, and between two paragraphs that an edit joins,
// as the word processor edits across their edges: block content controls, custom XML.
const std::set<std::string_view, std::less<>> kAroundParagraphs = {"sdt", "sdtContent",
                                                                   "customXml"};

// Elements around runs that go when an edit leaves them holding nothing.
const std::set<std::string_view, std::less<>> kEmptiable = {
    "hyperlink", "smartTag",  "customXml", "ins", "del", "moveTo",
    "moveFrom",  "fldSimple", "dir",       "bdo", "sdt", "sdtContent"};

// The length of a text in the document's count; plain ASCII, the usual case, is counted
// without decoding.
std::int32_t code_point_count(std::string_view text) {
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return static_cast<std::int32_t>(ascii ? text.size() : DecodeUtf8(text).size());
}

// The run content that shows as one character each, besides text: tabs, breaks, hyphens,
// symbols.
const std::set<std::string_view, std::less<>> kRunCharacters = {
    "tab", "ptab", "br", "cr", "softHyphen", "noBreakHyphen", "sym"};

// Whether a character can be written into a run: XML holds no other control character, no
// lone surrogate, and the document's stand-ins for bytes that were not UTF-8 are none.
bool writable(char32_t c) {
  if (c < 0x20) return c == U'\t' || c == U'\n' || c == U'\v' || c == U'\f' || c == U'\r';
  return !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFE && c != 0xFFFF;
}

// Whether `a` comes before `b` in the document (an element before what it holds).
bool precedes(pugi::xml_node a, pugi::xml_node b) {
  const auto ancestry = [](pugi::xml_node node) {
    std::vector<pugi::xml_node> nodes;
    for (; node; node = node.parent()) nodes.push_back(node);
    std::reverse(nodes.begin(), nodes.end());
    return nodes;
  };
  const std::vector<pugi::xml_node> a_line = ancestry(a);
  const std::vector<pugi::xml_node> b_line = ancestry(b);
  std::size_t depth = 0;
  while (depth < a_line.size() && depth < b_line.size() && a_line[depth] == b_line[depth]) ++depth;
  if (depth == a_line.size() || depth == b_line.size()) return depth == a_line.size();
  // Two children of one element: looked for on both sides at once, as they are near.
  const pugi::xml_node target = b_line[depth];
  for (pugi::xml_node after = a_line[depth], before = a_line[depth]; after || before;) {
    after = after.next_sibling();
    if (after == target) return true;
    before = before.previous_sibling();
    if (before == target) return false;
  }
  return false;
}

// Whether `a` is `b` or holds it.
bool is_ancestor(pugi::xml_node a, pugi::xml_node b) {
  for (; b; b = b.parent()) {
    if (a == b) return true;
  }
  return false;
}

// Whether everything `a` holds ends behind everything `b` holds.
bool ends_after(pugi::xml_node a, pugi::xml_node b) {
  return is_ancestor(a, b) || (!is_ancestor(b, a) && precedes(b, a));
}

// The node that follows `node` and all it holds.
pugi::xml_node next_outside(pugi::xml_node node) {
  while (node && !node.next_sibling()) node = node.parent();
  return node ? node.next_sibling() : node;
}

pugi::xml_node paragraph_of(const QualifiedNames& names, pugi::xml_node node) {
  while (node && !names.Is(node, "p")) node = node.parent();
  return node;
}

// Whether an edit of start..end changes a field's result from inside, leaving the field: an
// insertion strictly inside the result, or a stretch of it that is not the whole result.
template <typename Field>
bool edits_from_inside(const Field& field, std::int32_t start, std::int32_t end) {
  if (start == end) return field.result_start < start && start < field.result_end;
  return field.result_start <= start && end <= field.result_end &&
         !(field.result_start == start && field.result_end == end);
}

// Whether a stretch removes a field whole: it holds the field's whole result, or the field
// has an empty result and lies inside it.
template <typename Field>
bool goes_whole(const Field& field, std::int32_t start, std::int32_t end) {
  return start <= field.result_start && field.result_end <= end &&
         (field.result_start < field.result_end ||
          (start < field.result_start && field.result_end < end));
}

}  // namespace

char32_t SymbolCharacter(std::string_view code) {
  char32_t value = 0;
  const bool hex =
      !code.empty() && code.size() <= 6 && std::all_of(code.begin(), code.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      });
  if (!hex) return kUnreadableSymbol;
  for (const char c : code) {
    const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    value = value * 16 + static_cast<char32_t>(digit);
  }
  if (value < 0x100) value += 0xF000;
  return value > 0x10FFFF || !writable(value) ? kUnreadableSymbol : value;
}

MainText::MainText(pugi::xml_document& document, std::string_view where)
    : names_(WordNames(document.document_element())) {
  pugi::xml_node root = document.document_element();
  if (names_.Is(root, "document")) body_ = root.child(names_("body").c_str());
  if (!body_) throw host::memory::invalid_document(std::string(where) + " has no body");
  Scan();
}

MainText::MainText(pugi::xml_node story, QualifiedNames names)
    : names_(std::move(names)), body_(story) {
  Scan();
}

// Whether `paragraph` stands in the story's element itself, or only inside content controls
// and custom XML there: its end may be the story's last, which no edit removes.
bool MainText::AtStoryLevel(pugi::xml_node paragraph) const {
  for (pugi::xml_node node = paragraph.parent(); node != body_; node = node.parent()) {
    if (!node || !kAroundParagraphs.contains(names_.Local(node))) return false;
  }
  return true;
}

void MainText::Scan() {
  std::vector<OpenField> open;
  Visit(body_, open);
  // A field that never ends is no field the text can edit around.
  for (const OpenField& field : open) {
    if (field.recorded) fields_[field.index].end = pugi::xml_node();
  }
  std::erase_if(fields_, [](const Field& field) { return !field.end; });
  const PieceRef last = pieces_.Last();
  if (last != Pieces::kEnd && pieces_[last].kind == Piece::Kind::kParagraphEnd &&
      AtStoryLevel(pieces_[last].node)) {
    final_paragraph_ = pieces_[last].node;
    pieces_.Erase(last);
    --length_;
    // The markers behind the last paragraph's end stand at the text's end.
    for (MarkerRef marker = markers_.Find(length_); marker != Markers::kEnd;
         marker = markers_.Next(marker)) {
      markers_.SetWeight(marker, std::max<std::int64_t>(0, length_ - markers_.Offset(marker)));
    }
    for (Field& field : fields_) {
      field.result_start = std::min(field.result_start, length_);
      field.result_end = std::min(field.result_end, length_);
    }
  }
}

void MainText::AddPiece(Piece::Kind kind, pugi::xml_node node, std::int32_t length) {
  if (length == 0) return;
  pieces_.Insert(Pieces::kEnd, Piece{kind, node}, length);
  length_ += length;
}

void MainText::AddMarker(pugi::xml_node node, bool is_start) {
  markers_.Insert(Markers::kEnd, Marker{node, is_start}, length_ - last_marker_position_);
  last_marker_position_ = length_;
}

std::vector<MainText::PlacedMarker> MainText::PlacedMarkers() const {
  std::vector<PlacedMarker> placed;
  placed.reserve(markers_.size());
  std::int64_t position = 0;
  for (MarkerRef marker = markers_.First(); marker != Markers::kEnd;
       marker = markers_.Next(marker)) {
    position += markers_.Weight(marker);
    placed.push_back({markers_[marker], marker, static_cast<std::int32_t>(position)});
  }
  return placed;
}

void MainText::SetMarkerPositions(const std::vector<std::pair<MarkerRef, std::int32_t>>& positions,
                                  MarkerRef behind, std::int32_t behind_position) {
  const MarkerRef first = positions.empty() ? behind : positions.front().first;
  if (first == Markers::kEnd) return;
  const MarkerRef ahead = markers_.Previous(first);
  std::int64_t previous =
      ahead == Markers::kEnd ? 0 : markers_.Offset(ahead) + markers_.Weight(ahead);
  for (const auto& [marker, position] : positions) {
    markers_.SetWeight(marker, position - previous);
    previous = position;
  }
  if (behind != Markers::kEnd) markers_.SetWeight(behind, behind_position - previous);
}

namespace {

// Whether the text is inside some field's instructions, where nothing counts.
template <typename Open>
bool in_instructions(const std::vector<Open>& open) {
  return std::any_of(open.begin(), open.end(), [](const Open& field) { return !field.in_result; });
}

}  // namespace

void MainText::Visit(pugi::xml_node container, std::vector<OpenField>& open) {
  for (pugi::xml_node child = container.first_child(); child; child = child.next_sibling()) {
    const std::string_view local = names_.Local(child);
    if (local == "bookmarkStart" || local == "bookmarkEnd") {
      AddMarker(child, local == "bookmarkStart");
    } else if (local == "r") {
      VisitRun(child, open);
    } else if (local == "p") {
      Visit(child, open);
      AddPiece(Piece::Kind::kParagraphEnd, child, 1);
    } else if (local == "tc") {
      Visit(child, open);
      AddPiece(Piece::Kind::kCellEnd, child, 1);
    } else if (local == "tr") {
      Visit(child, open);
      AddPiece(Piece::Kind::kRowEnd, child, 1);
    } else if (local == "fldSimple" && !in_instructions(open)) {
      const std::size_t index = fields_.size();
      fields_.push_back({child, child, length_, length_});
      Visit(child, open);
      fields_[index].result_end = length_;
    } else if (kContainers.contains(local)) {
      Visit(child, open);
    }
  }
}

void MainText::VisitRun(pugi::xml_node run, std::vector<OpenField>& open) {
  for (pugi::xml_node child = run.first_child(); child; child = child.next_sibling()) {
    if (std::string_view(child.name()) == kRemovedMark) {
      removed_mark_ = child;
      removed_at_ = length_;
      continue;
    }
    const std::string_view local = names_.Local(child);
    if (local == "fldChar") {
      const std::string_view type = names_.Find(child, "fldCharType").value();
      if (type == "begin") {
        const bool recorded = !in_instructions(open);
        if (recorded) fields_.push_back({child, pugi::xml_node(), length_, length_});
        open.push_back({fields_.size() - 1, recorded, false});
      } else if (type == "separate" && !open.empty() && !open.back().in_result) {
        open.back().in_result = true;
        if (open.back().recorded) fields_[open.back().index].result_start = length_;
      } else if (type == "end" && !open.empty()) {
        if (open.back().recorded) {
          Field& field = fields_[open.back().index];
          field.end = child;
          field.result_end = length_;
          if (!open.back().in_result) field.result_start = length_;
        }
        open.pop_back();
      }
      continue;
    }
    // Inside a field's instructions nothing counts.
    if (in_instructions(open)) continue;
    if (local == "t") {
      AddPiece(Piece::Kind::kText, child, code_point_count(child.child_value()));
    } else if (kRunCharacters.contains(local)) {
      AddPiece(Piece::Kind::kRunChar, child, 1);
    }
  }
}

char32_t MainText::CharacterOf(const Piece& piece) const {
  switch (piece.kind) {
    case Piece::Kind::kRunChar:
      return RunCharacter(piece.node);
    case Piece::Kind::kParagraphEnd:
      return U'\r';
    case Piece::Kind::kCellEnd:
    case Piece::Kind::kRowEnd:
      return U'\a';
    case Piece::Kind::kText:
      break;
  }
  return 0;
}

std::string MainText::Text() const {
  std::string text;
  text.reserve(static_cast<std::size_t>(length_));
  for (PieceRef ref = pieces_.First(); ref != Pieces::kEnd; ref = pieces_.Next(ref)) {
    const Piece& piece = pieces_[ref];
    if (piece.kind == Piece::Kind::kText) {
      text += piece.node.child_value();
    } else {
      text += EncodeUtf8(std::u32string(1, CharacterOf(piece)));
    }
  }
  return text;
}

void MainText::AppendTextTo(host::memory::TextStore& store) const {
  for (PieceRef ref = pieces_.First(); ref != Pieces::kEnd; ref = pieces_.Next(ref)) {
    const Piece& piece = pieces_[ref];
    if (piece.kind == Piece::Kind::kText) {
      store.AppendUtf8(piece.node.child_value());
    } else {
      const char32_t c = CharacterOf(piece);
      store.Append(std::u32string_view(&c, 1));
    }
  }
}

char32_t MainText::RunCharacter(pugi::xml_node node) const {
  const std::string_view local = names_.Local(node);
  if (local == "tab" || local == "ptab") return U'\t';
  if (local == "softHyphen") return kSoftHyphen;
  if (local == "noBreakHyphen") return kNonBreakingHyphen;
  if (local == "sym") return SymbolCharacter(names_.Find(node, "char").value());
  const std::string_view type = names_.Find(node, "type").value();
  return local == "br" && type == "page" ? U'\f' : U'\v';
}

std::vector<MarkedBookmark> MainText::Bookmarks() const {
  // Each start takes the first end of its id behind it that no earlier start took.
  const std::vector<PlacedMarker> markers = PlacedMarkers();
  std::map<std::string, std::deque<std::size_t>> open;  // id: the starts waiting for an end
  std::vector<const PlacedMarker*> end_of(markers.size(), nullptr);
  for (std::size_t i = 0; i < markers.size(); ++i) {
    std::deque<std::size_t>& waiting = open[names_.Find(markers[i].marker.node, "id").value()];
    if (markers[i].marker.is_start) {
      waiting.push_back(i);
    } else if (!waiting.empty()) {
      end_of[waiting.front()] = &markers[i];
      waiting.pop_front();
    }
  }
  std::set<std::string> seen;
  std::vector<MarkedBookmark> bookmarks;
  for (std::size_t i = 0; i < markers.size(); ++i) {
    const PlacedMarker& marker = markers[i];
    if (!marker.marker.is_start || !end_of[i]) continue;
    std::string name = names_.Find(marker.marker.node, "name").value();
    if (name.empty() || !seen.insert(name).second) continue;
    bookmarks.push_back({std::move(name), names_.Find(marker.marker.node, "id").value(),
                         marker.marker.node, end_of[i]->marker.node, marker.position,
                         std::max(marker.position, EditableEnd(end_of[i]->position))});
  }
  return bookmarks;
}

// A bookmark end standing behind a cell's last paragraph end or behind cell and row ends is
// read ahead of them.
std::int32_t MainText::EditableEnd(std::int32_t end) const {
  const auto table_end = [](const Piece& piece) {
    return piece.kind == Piece::Kind::kCellEnd || piece.kind == Piece::Kind::kRowEnd;
  };
  for (PieceRef after = PieceAt(end), before = pieces_.Previous(after); before != Pieces::kEnd;
       after = before, before = pieces_.Previous(before)) {
    if (StartOf(before) + LengthOf(before) != end) break;
    const bool last_in_cell = pieces_[before].kind == Piece::Kind::kParagraphEnd &&
                              after != Pieces::kEnd && table_end(pieces_[after]);
    if (!table_end(pieces_[before]) && !last_in_cell) break;
    end = StartOf(before);
  }
  return end;
}

std::int32_t MainText::PositionOf(pugi::xml_node node) const {
  return StartOf(pieces_.PartitionPoint([&](const Piece& piece) {
    // A paragraph, cell or row end comes after all its element holds.
    return !is_ancestor(piece.node, node) && precedes(piece.node, node);
  }));
}

std::int64_t MainText::HighestBookmarkId() const {
  std::int64_t highest = -1;
  for (MarkerRef marker = markers_.First(); marker != Markers::kEnd;
       marker = markers_.Next(marker)) {
    const char* id = names_.Find(markers_[marker].node, "id").value();
    highest = std::max<std::int64_t>(highest, std::strtoll(id, nullptr, 10));
  }
  return highest;
}

bool MainText::BookmarkIdInUse(std::string_view id) const {
  for (MarkerRef marker = markers_.First(); marker != Markers::kEnd;
       marker = markers_.Next(marker)) {
    if (names_.Find(markers_[marker].node, "id").value() == id) return true;
  }
  return false;
}

// Where the index keeps the end of `paragraph`: in its end piece, looked for from index
// `from` on (the paragraphs of an edit end behind its stretch), or in final_paragraph_ for
// the body's last paragraph, whose end is no piece.
pugi::xml_node& MainText::EndOf(pugi::xml_node paragraph, PieceRef from) {
  if (paragraph != final_paragraph_) {
    for (PieceRef i = from; i != Pieces::kEnd; i = pieces_.Next(i)) {
      if (pieces_[i].kind == Piece::Kind::kParagraphEnd && pieces_[i].node == paragraph) {
        return pieces_[i].node;
      }
    }
  }
  return final_paragraph_;
}

void MainText::SetText(pugi::xml_node t, std::string_view text) {
  t.text().set(text.data(), text.size());
  if (text.find(' ') != std::string_view::npos && !t.attribute("xml:space")) {
    t.append_attribute("xml:space") = "preserve";
  }
}

void MainText::SplitTextAt(std::int32_t position) {
  const PieceRef index = PieceAt(position);
  if (index == Pieces::kEnd) return;
  const Piece piece = pieces_[index];
  const std::int32_t start = StartOf(index);
  const std::int32_t length = LengthOf(index);
  if (piece.kind != Piece::Kind::kText || start == position) return;
  // Cut in the UTF-8 itself (a w:t holds valid UTF-8 only), which may be long.
  const std::string_view text = piece.node.child_value();
  std::size_t cut = 0;
  for (std::int32_t before = position - start; before > 0; --before) {
    ++cut;
    while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) ++cut;
  }
  pugi::xml_node second = piece.node.parent().insert_child_after(piece.node.name(), piece.node);
  for (const pugi::xml_attribute attribute : piece.node.attributes()) {
    second.append_attribute(attribute.name()) = attribute.value();
  }
  SetText(second, text.substr(cut));
  const std::string head(text.substr(0, cut));  // the value it is cut from is replaced
  SetText(piece.node, head);
  pieces_.SetWeight(index, position - start);
  pieces_.Insert(pieces_.Next(index), Piece{Piece::Kind::kText, second}, start + length - position);
}

pugi::xml_node MainText::ShallowCopyAfter(pugi::xml_node element) {
  pugi::xml_node copy = element.parent().insert_child_after(element.name(), element);
  // A paragraph's attributes identify it (w14:paraId) and are not repeated.
  if (!names_.Is(element, "p")) {
    for (const pugi::xml_attribute attribute : element.attributes()) {
      copy.append_attribute(attribute.name()) = attribute.value();
    }
  }
  for (pugi::xml_node child : element.children()) {
    if (names_.Local(child).ends_with("Pr")) copy.append_copy(child);
  }
  return copy;
}

pugi::xml_node MainText::SplitRunBefore(pugi::xml_node child) {
  pugi::xml_node run = child.parent();
  bool content_before = false;
  for (pugi::xml_node node = child.previous_sibling(); node; node = node.previous_sibling()) {
    content_before = content_before || !names_.Is(node, "rPr");
  }
  if (!content_before) return run;
  pugi::xml_node copy = ShallowCopyAfter(run);
  for (pugi::xml_node node = child; node;) {
    pugi::xml_node next = node.next_sibling();
    copy.append_move(node);
    node = next;
  }
  return copy;
}

pugi::xml_node MainText::SplitRunAfter(pugi::xml_node child) {
  pugi::xml_node run = child.parent();
  if (!child.next_sibling()) return run;
  pugi::xml_node copy = ShallowCopyAfter(run);
  for (pugi::xml_node node = child.next_sibling(); node;) {
    pugi::xml_node next = node.next_sibling();
    copy.append_move(node);
    node = next;
  }
  return run;
}

pugi::xml_node MainText::InsertAtStartSide(std::int32_t position, const char* name) {
  SplitTextAt(position);
  const std::string qualified = names_(name);
  const PieceRef index = PieceAt(position);
  if (index == Pieces::kEnd) {
    if (final_paragraph_) return final_paragraph_.append_child(qualified.c_str());
    pugi::xml_node section = body_.child(names_("sectPr").c_str());
    return section ? body_.insert_child_before(qualified.c_str(), section)
                   : body_.append_child(qualified.c_str());
  }
  Piece piece = pieces_[index];
  if (piece.kind == Piece::Kind::kText || piece.kind == Piece::Kind::kRunChar) {
    pugi::xml_node run = SplitRunBefore(piece.node);
    return run.parent().insert_child_before(qualified.c_str(), run);
  }
  return piece.node.append_child(qualified.c_str());
}

pugi::xml_node MainText::InsertAtEndSide(std::int32_t position, const char* name) {
  if (position == 0) return InsertAtStartSide(position, name);
  SplitTextAt(position);
  const std::string qualified = names_(name);
  Piece piece = pieces_[PieceAt(position - 1)];
  if (piece.kind == Piece::Kind::kText || piece.kind == Piece::Kind::kRunChar) {
    pugi::xml_node run = SplitRunAfter(piece.node);
    return run.parent().insert_child_after(qualified.c_str(), run);
  }
  return piece.node.parent().insert_child_after(qualified.c_str(), piece.node);
}

void MainText::PlaceBookmark(std::string_view id, std::string_view name, std::int32_t start,
                             std::int32_t end) {
  pugi::xml_node start_marker;
  pugi::xml_node end_marker;
  if (start == end) {
    start_marker = InsertAtStartSide(start, "bookmarkStart");
    end_marker =
        start_marker.parent().insert_child_after(names_("bookmarkEnd").c_str(), start_marker);
  } else {
    end_marker = InsertAtEndSide(end, "bookmarkEnd");
    start_marker = InsertAtStartSide(start, "bookmarkStart");
  }
  const std::string id_name = names_.Attribute("id");
  start_marker.append_attribute(id_name.c_str()) = std::string(id).c_str();
  start_marker.append_attribute(names_.Attribute("name").c_str()) = std::string(name).c_str();
  end_marker.append_attribute(id_name.c_str()) = std::string(id).c_str();
  // Splitting runs and text moved no piece's position; each marker goes behind the markers
  // at its position, taking its distance from the one before it out of the one behind it.
  for (const auto& [marker, position] :
       {std::pair{Marker{start_marker, true}, start}, std::pair{Marker{end_marker, false}, end}}) {
    const MarkerRef behind = markers_.Find(position);
    const std::int64_t ahead = behind == Markers::kEnd ? markers_.Total() : markers_.Offset(behind);
    markers_.Insert(behind, marker, position - ahead);
    if (behind != Markers::kEnd) {
      markers_.SetWeight(behind, markers_.Weight(behind) - (position - ahead));
    }
  }
}

void MainText::RemoveBookmark(std::string_view name) {
  for (const MarkedBookmark& bookmark : Bookmarks()) {
    if (bookmark.name != name) continue;
    // Markers hold no text: the pieces stay as they are. A marker's distance from the one
    // before it goes to the one behind it.
    for (MarkerRef marker = markers_.First(); marker != Markers::kEnd;) {
      const MarkerRef next = markers_.Next(marker);
      const pugi::xml_node node = markers_[marker].node;
      if (node == bookmark.start_marker || node == bookmark.end_marker) {
        if (next != Markers::kEnd) {
          markers_.SetWeight(next, markers_.Weight(next) + markers_.Weight(marker));
        }
        markers_.Erase(marker);
        node.parent().remove_child(node);
      }
      marker = next;
    }
    return;
  }
}

// Answers the new paragraph, which holds the cursor.
pugi::xml_node MainText::SplitParagraphAt(pugi::xml_node cursor) {
  pugi::xml_node node = cursor;
  while (node.parent() && !names_.Is(node.parent(), "p")) {
    pugi::xml_node copy = ShallowCopyAfter(node.parent());
    for (pugi::xml_node moving = node; moving;) {
      pugi::xml_node next = moving.next_sibling();
      copy.append_move(moving);
      moving = next;
    }
    node = copy;
  }
  pugi::xml_node paragraph = node.parent();
  pugi::xml_node second = ShallowCopyAfter(paragraph);
  // A section ends at the paragraph end it belongs to, which now ends the second paragraph.
  pugi::xml_node properties = paragraph.child(names_("pPr").c_str());
  properties.remove_child(names_("sectPr").c_str());
  for (pugi::xml_node moving = node; moving;) {
    pugi::xml_node next = moving.next_sibling();
    second.append_move(moving);
    moving = next;
  }
  return second;
}

void MainText::MergeParagraphs(pugi::xml_node first, pugi::xml_node second,
                               std::vector<pugi::xml_node>& touched) {
  // The markers between the two, which may stand around content controls, go to the end of
  // the first; the controls' properties stay.
  for (pugi::xml_node node = next_outside(first); node && node != second;) {
    if (is_ancestor(node, second)) {
      node = node.first_child();
      continue;
    }
    pugi::xml_node next = next_outside(node);
    if (node.type() != pugi::node_element || !names_.Local(node).ends_with("Pr")) {
      first.append_move(node);
    }
    node = next;
  }
  // A content control that the second one leaves empty goes.
  for (pugi::xml_node node = second.parent(); node && node != body_; node = node.parent()) {
    touched.push_back(node);
  }
  // The joined paragraph keeps the first one's properties; the first one's end is gone, so
  // the section that ended there now ends where the second one's ended.
  const std::string properties_name = names_("pPr");
  const std::string section_name = names_("sectPr");
  pugi::xml_node first_properties = first.child(properties_name.c_str());
  first_properties.remove_child(section_name.c_str());
  pugi::xml_node second_properties = second.child(properties_name.c_str());
  if (pugi::xml_node section = second_properties.child(section_name.c_str())) {
    if (!first_properties) first_properties = first.prepend_child(properties_name.c_str());
    pugi::xml_node change = first_properties.child(names_("pPrChange").c_str());
    if (change) {
      first_properties.insert_move_before(section, change);
    } else {
      first_properties.append_move(section);
    }
  }
  for (pugi::xml_node node = second.first_child(); node;) {
    pugi::xml_node next = node.next_sibling();
    if (node != second_properties) first.append_move(node);
    node = next;
  }
  second.parent().remove_child(second);
}

bool MainText::FieldHolds(const Field& field, pugi::xml_node node) const {
  if (field.begin == field.end) return is_ancestor(field.begin, node);
  return precedes(field.begin, node) && precedes(node, field.end);
}

pugi::xml_node MainText::NewRunBeside(pugi::xml_node anchor, bool after,
                                      pugi::xml_node properties) {
  const std::string run_name = names_("r");
  pugi::xml_node run = after ? anchor.parent().insert_child_after(run_name.c_str(), anchor)
                             : anchor.parent().insert_child_before(run_name.c_str(), anchor);
  if (properties) {
    // The words are nobody's revision: the marks of tracked changes stay behind.
    pugi::xml_node copy = run.append_copy(properties);
    copy.set_name(names_("rPr").c_str());
    for (const char* revision : {"ins", "del", "moveFrom", "moveTo", "rPrChange"}) {
      copy.remove_child(names_(revision).c_str());
    }
  }
  return run.append_child(kCursor);
}

bool MainText::InSimpleField(pugi::xml_node node) const {
  for (pugi::xml_node up = node.parent(); up && !names_.Is(up, "p"); up = up.parent()) {
    if (names_.Is(up, "fldSimple")) return true;
  }
  return false;
}

pugi::xml_node MainText::IsolateCursor(pugi::xml_node cursor) {
  SplitRunBefore(cursor);
  return SplitRunAfter(cursor);
}

// Whether `node` holds nothing but properties.
bool MainText::HoldsNothing(pugi::xml_node node) const {
  return std::all_of(node.begin(), node.end(), [this](pugi::xml_node child) {
    return child.type() != pugi::node_element || names_.Local(child).ends_with("Pr");
  });
}

void MainText::CheckEdit(std::int32_t start, std::int32_t end, std::u32string_view text) const {
  if (start < 0 || end < start || end > length_) {
    throw cannot_save("an edit lies outside the main text");
  }
  if (!std::all_of(text.begin(), text.end(), writable)) {
    throw cannot_save("the text holds a character that a .docx document cannot hold");
  }
  CheckLocks(start, end);
}

// The lock of a content control (w:sdt): its w:lock's value, empty when it has none.
std::string_view MainText::LockOf(pugi::xml_node control) const {
  const pugi::xml_node properties = control.child(names_("sdtPr").c_str());
  return names_.Find(properties.child(names_("lock").c_str()), "val").value();
}

// The word processor edits no text inside a content control whose content is locked.
void MainText::CheckLocks(std::int32_t start, std::int32_t end) const {
  if (start == end) return;
  pugi::xml_node checked;  // the element whose controls were looked at last
  for (PieceRef i = PieceAt(start); i != Pieces::kEnd && StartOf(i) < end; i = pieces_.Next(i)) {
    const pugi::xml_node from = pieces_[i].node.parent();
    if (from == checked) continue;
    checked = from;
    for (pugi::xml_node node = from; node && node != body_; node = node.parent()) {
      const std::string_view lock = names_.Is(node, "sdt") ? LockOf(node) : std::string_view();
      if (lock != "contentLocked" && lock != "sdtContentLocked") continue;
      const pugi::xml_node properties = node.child(names_("sdtPr").c_str());
      std::string name = names_.Find(properties.child(names_("alias").c_str()), "val").value();
      if (name.empty()) name = names_.Find(properties.child(names_("tag").c_str()), "val").value();
      throw cannot_save("an edit changes the text of a content control whose content is locked" +
                        (name.empty() ? std::string() : " (\"" + name + "\")"));
    }
  }
}

// Every paragraph end in the stretch joins its paragraph with the next one.
std::vector<std::pair<pugi::xml_node, pugi::xml_node>> MainText::PlanJoins(std::int32_t start,
                                                                           std::int32_t end) const {
  std::vector<std::pair<pugi::xml_node, pugi::xml_node>> joins;
  for (PieceRef i = PieceAt(start); i != Pieces::kEnd && StartOf(i) < end; i = pieces_.Next(i)) {
    const Piece::Kind kind = pieces_[i].kind;
    if (kind == Piece::Kind::kCellEnd || kind == Piece::Kind::kRowEnd) {
      throw cannot_save("an edit removes the end of a table cell or row");
    }
    if (kind != Piece::Kind::kParagraphEnd) continue;
    PieceRef j = pieces_.Next(i);
    while (j != Pieces::kEnd && pieces_[j].kind != Piece::Kind::kParagraphEnd) {
      if (pieces_[j].kind == Piece::Kind::kCellEnd || pieces_[j].kind == Piece::Kind::kRowEnd) {
        throw cannot_save("an edit removes the last paragraph end of a table cell");
      }
      j = pieces_.Next(j);
    }
    pugi::xml_node next = j != Pieces::kEnd ? pieces_[j].node : final_paragraph_;
    if (!next) throw cannot_save("an edit removes the end of the text's last paragraph");
    CheckJoin(pieces_[i].node, next);
    joins.emplace_back(pieces_[i].node, next);
  }
  return joins;
}

// Two paragraphs join across the edges of the block content controls and custom XML around
// either, not across a table or anything else.
void MainText::CheckJoin(pugi::xml_node first, pugi::xml_node second) const {
  const auto in_the_way = [this](pugi::xml_node from, pugi::xml_node common) -> std::string {
    for (pugi::xml_node node = from.parent(); node != common; node = node.parent()) {
      const std::string_view local = names_.Local(node);
      if (local == "tbl" || local == "tr" || local == "tc") return "a table";
      if (!kAroundParagraphs.contains(local)) {
        return "the element " + std::string(node.name()) + " around paragraphs";
      }
    }
    return {};
  };
  pugi::xml_node common = first.parent();
  while (common && !is_ancestor(common, second)) common = common.parent();
  std::string what = in_the_way(first, common);
  if (what.empty()) what = in_the_way(second, common);
  if (!what.empty()) throw cannot_save("an edit joins a paragraph with " + what);
}

MainText::FieldPlan MainText::PlanFields(std::int32_t start, std::int32_t end) const {
  FieldPlan plan;
  if (start == end) return plan;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const Field& field = fields_[i];
    if (field.result_end <= start || field.result_start >= end ||
        edits_from_inside(field, start, end)) {
      continue;
    }
    if (goes_whole(field, start, end)) {
      plan.whole.push_back(i);
    } else {
      throw cannot_save(
          "an edit covers part of a field: where the field starts or ends, and not all of its "
          "result");
    }
  }
  // A field inside one that goes goes with it, even one with an empty result at an edge of
  // the stretch.
  for (std::size_t w = 0; w < plan.whole.size(); ++w) {
    const Field& outer = fields_[plan.whole[w]];
    for (std::size_t j = plan.whole[w] + 1;
         j < fields_.size() && fields_[j].result_start <= outer.result_end; ++j) {
      if (FieldHolds(outer, fields_[j].begin)) plan.whole.push_back(j);
    }
  }
  std::sort(plan.whole.begin(), plan.whole.end());
  plan.whole.erase(std::unique(plan.whole.begin(), plan.whole.end()), plan.whole.end());
  return plan;
}

// An edit that removes text and writes none leaves its mark where the text began.
void MainText::MarkRemovedText(std::int32_t start, std::int32_t end, PieceRef first,
                               std::u32string_view text) {
  if (!text.empty() || start == end) return;
  const Piece& piece = pieces_[first];
  if (piece.kind != Piece::Kind::kText && piece.kind != Piece::Kind::kRunChar) return;
  removed_mark_ = piece.node.parent().insert_child_before(kRemovedMark, piece.node);
  removed_at_ = start;
}

void MainText::DropRemovedMark() {
  if (!removed_mark_) return;
  std::vector<pugi::xml_node> touched;
  for (pugi::xml_node node = removed_mark_.parent(); node && node != body_; node = node.parent()) {
    touched.push_back(node);
  }
  removed_mark_.parent().remove_child(removed_mark_);
  removed_mark_ = pugi::xml_node();
  removed_at_ = -1;
  RemoveEmptied(touched);
}

void MainText::Settle() { DropRemovedMark(); }

// Where the new text goes, and so whose formatting it takes.
pugi::xml_node MainText::PlaceCursor(std::int32_t start, std::int32_t end, PieceRef first,
                                     PieceRef stop) {
  const auto in_run = [](const Piece& piece) {
    return piece.kind == Piece::Kind::kText || piece.kind == Piece::Kind::kRunChar;
  };
  pugi::xml_node cursor;
  if (start == end && removed_mark_ && removed_at_ == start) {
    // Text written where an edit has just removed text goes in its place, in its run.
    cursor = removed_mark_.parent().insert_child_before(kCursor, removed_mark_);
    removed_mark_.parent().remove_child(removed_mark_);
    removed_mark_ = pugi::xml_node();
    removed_at_ = -1;
  } else if (first != stop && in_run(pieces_[first])) {
    cursor = pieces_[first].node.parent().insert_child_before(kCursor, pieces_[first].node);
  } else if (const PieceRef before = pieces_.Previous(first);
             before != Pieces::kEnd && in_run(pieces_[before])) {
    cursor = pieces_[before].node.parent().insert_child_after(kCursor, pieces_[before].node);
  } else if (first != Pieces::kEnd && in_run(pieces_[first])) {
    cursor = pieces_[first].node.parent().insert_child_before(kCursor, pieces_[first].node);
  } else {
    // An empty paragraph: a new run with the formatting of its paragraph mark.
    pugi::xml_node paragraph =
        first != Pieces::kEnd && pieces_[first].kind == Piece::Kind::kParagraphEnd
            ? pieces_[first].node
            : (first == Pieces::kEnd ? final_paragraph_ : pugi::xml_node());
    if (!paragraph) throw cannot_save("text cannot be written behind the end of a table cell");
    pugi::xml_node mark = paragraph.child(names_("pPr").c_str()).child(names_("rPr").c_str());
    pugi::xml_node end_of_paragraph = paragraph.append_child(kCursor);
    cursor = NewRunBeside(end_of_paragraph, false, mark);
    paragraph.remove_child(end_of_paragraph);
  }
  cursor = LeaveFields(cursor, start, end);
  cursor = LeaveRevisions(cursor);
  DropPlaceholder(cursor);
  return cursor;
}

// Moves the cursor out of every field whose result the edit does not change from inside.
pugi::xml_node MainText::LeaveFields(pugi::xml_node cursor, std::int32_t start, std::int32_t end) {
  for (;;) {
    const Field* holder = nullptr;
    for (const Field& field : fields_) {
      if (field.result_start > end) break;
      if (field.result_end < start || edits_from_inside(field, start, end)) continue;
      if (FieldHolds(field, cursor)) {
        holder = &field;
        break;
      }
    }
    if (!holder) return cursor;
    // A field whose result ends where the text goes is left behind it; one that the edit
    // removes or that begins there, ahead of it.
    const bool behind = holder->result_end <= start;
    pugi::xml_node anchor = holder->begin;
    if (holder->begin != holder->end) {
      anchor = behind ? SplitRunAfter(holder->end) : SplitRunBefore(holder->begin);
    }
    pugi::xml_node run = cursor.parent();
    pugi::xml_node moved = NewRunBeside(anchor, behind, run.child(names_("rPr").c_str()));
    run.remove_child(cursor);
    if (HoldsNothing(run)) run.parent().remove_child(run);
    cursor = moved;
  }
}

// Moves the cursor out of the tracked insertions and moves it stands in: the elements
// between its run and the outermost of them split around it.
pugi::xml_node MainText::LeaveRevisions(pugi::xml_node cursor) {
  pugi::xml_node outermost;
  for (pugi::xml_node node = cursor.parent(); node && node != body_ && !names_.Is(node, "p");
       node = node.parent()) {
    if (names_.Is(node, "ins") || names_.Is(node, "moveTo")) outermost = node;
  }
  if (!outermost) return cursor;
  const pugi::xml_node level = outermost.parent();
  for (pugi::xml_node child = IsolateCursor(cursor); child.parent() != level;) {
    pugi::xml_node container = child.parent();
    if (child.next_sibling()) {
      pugi::xml_node rest = ShallowCopyAfter(container);
      for (pugi::xml_node moving = child.next_sibling(); moving;) {
        pugi::xml_node next = moving.next_sibling();
        rest.append_move(moving);
        moving = next;
      }
    }
    container.parent().insert_move_after(child, container);
    if (HoldsNothing(container)) container.parent().remove_child(container);
  }
  return cursor;
}

// A content control that the text goes into shows its content from now on, not its
// placeholder, and the text is not styled as one.
void MainText::DropPlaceholder(pugi::xml_node cursor) {
  bool placeholder = false;
  for (pugi::xml_node node = cursor.parent(); node && node != body_; node = node.parent()) {
    if (!names_.Is(node, "sdt")) continue;
    pugi::xml_node properties = node.child(names_("sdtPr").c_str());
    if (pugi::xml_node showing = properties.child(names_("showingPlcHdr").c_str())) {
      properties.remove_child(showing);
      placeholder = true;
    }
  }
  if (!placeholder) return;
  pugi::xml_node run_properties = IsolateCursor(cursor).child(names_("rPr").c_str());
  pugi::xml_node style = run_properties.child(names_("rStyle").c_str());
  if (std::string_view(names_.Find(style, "val").value()) == "PlaceholderText") {
    run_properties.remove_child(style);
  }
}

// Removes everything the stretch holds but its markers, and the fields it removes whole;
// the runs and containers walked through are `touched`, to go when left empty.
void MainText::RemoveStretch(std::int32_t start, std::int32_t end, PieceRef first, PieceRef stop,
                             const FieldPlan& plan, std::vector<pugi::xml_node>& touched) {
  if (start == end) return;
  // The stretch in the document: from `from` up to the end of `last` and all it holds.
  pugi::xml_node from = pieces_[first].node;
  if (pieces_[first].kind == Piece::Kind::kParagraphEnd) from = next_outside(from);
  pugi::xml_node last = pieces_[pieces_.Previous(stop)].node;
  for (const std::size_t index : plan.whole) {
    const Field& field = fields_[index];
    if (field.result_start == start && (!from || precedes(field.begin, from))) from = field.begin;
    if (field.result_end == end && ends_after(field.end, last)) last = field.end;
  }
  if (!from || !(precedes(from, last) || is_ancestor(last, from))) return;
  for (pugi::xml_node node = from.parent(); node && node != body_; node = node.parent()) {
    touched.push_back(node);
  }
  std::vector<pugi::xml_node> doomed;
  for (pugi::xml_node node = from; node;) {
    const Action action = ActionInStretch(node);
    if (action == Action::kRemove) doomed.push_back(node);
    if (action == Action::kDescend) touched.push_back(node);
    if (action == Action::kDescend && node.first_child()) {
      node = node.first_child();
      continue;
    }
    if (node == last || is_ancestor(node, last)) break;
    // On to the next node, climbing out of what is done; done when `last` is.
    while (node && !node.next_sibling()) {
      node = node.parent();
      if (node == last || node == body_) node = pugi::xml_node();
    }
    if (node) node = node.next_sibling();
  }
  for (pugi::xml_node node : doomed) node.parent().remove_child(node);
}

MainText::Action MainText::ActionInStretch(pugi::xml_node node) const {
  if (node.type() != pugi::node_element || std::string_view(node.name()) == kCursor ||
      std::string_view(node.name()) == kRemovedMark) {
    return Action::kKeep;
  }
  const std::string_view local = names_.Local(node);
  if (local.empty()) {
    // Content of another vocabulary in a run goes with it; beside runs it stays.
    return names_.Is(node.parent(), "r") ? Action::kRemove : Action::kKeep;
  }
  if (local.ends_with("Pr") || kMarkers.contains(local)) return Action::kKeep;
  if (local == "r" || local == "p" || kContainers.contains(local) || local == "tr" ||
      local == "tc" || local == "del" || local == "moveFrom") {
    return Action::kDescend;
  }
  return Action::kRemove;
}

void MainText::JoinParagraphs(const std::vector<std::pair<pugi::xml_node, pugi::xml_node>>& joins,
                              PieceRef stop, std::vector<pugi::xml_node>& touched) {
  for (auto join = joins.rbegin(); join != joins.rend(); ++join) {
    MergeParagraphs(join->first, join->second, touched);
  }
  // The end behind the stretch is now the end of the first joined paragraph.
  if (!joins.empty()) EndOf(joins.back().second, stop) = joins.front().first;
}

// The new text comes in at the cursor; answers its pieces.
std::vector<MainText::NewPiece> MainText::WriteText(pugi::xml_node cursor, std::u32string_view text,
                                                    PieceRef stop,
                                                    std::vector<pugi::xml_node>& touched) {
  std::vector<NewPiece> added;
  const auto add_piece = [&](Piece::Kind kind, pugi::xml_node node, std::int32_t length) {
    added.push_back({Piece{kind, node}, length});
  };
  std::u32string chunk;
  const auto add = [&](const char* local) {
    if (!chunk.empty()) {
      pugi::xml_node t = cursor.parent().insert_child_before(names_("t").c_str(), cursor);
      SetText(t, EncodeUtf8(chunk));
      add_piece(Piece::Kind::kText, t, static_cast<std::int32_t>(chunk.size()));
      chunk.clear();
    }
    if (!local) return pugi::xml_node();
    pugi::xml_node node = cursor.parent().insert_child_before(names_(local).c_str(), cursor);
    add_piece(Piece::Kind::kRunChar, node, 1);
    return node;
  };
  // Once a paragraph end comes in, the paragraph the cursor is in, and where its end is.
  pugi::xml_node paragraph;
  pugi::xml_node* paragraph_end = nullptr;
  for (const char32_t c : text) {
    switch (c) {
      case U'\r':
        add(nullptr);
        touched.push_back(cursor.parent());
        if (!paragraph_end) {
          paragraph = paragraph_of(names_, cursor);
          paragraph_end = &EndOf(paragraph, stop);
        }
        add_piece(Piece::Kind::kParagraphEnd, paragraph, 1);
        paragraph = SplitParagraphAt(cursor);
        *paragraph_end = paragraph;
        break;
      case U'\t':
        add("tab");
        break;
      case U'\v':
      case U'\n':
        add("br");
        break;
      case U'\f':
        add("br").append_attribute(names_.Attribute("type").c_str()) = "page";
        break;
      case kSoftHyphen:
        add("softHyphen");
        break;
      case kNonBreakingHyphen:
        add("noBreakHyphen");
        break;
      default:
        chunk += c;
    }
  }
  add(nullptr);
  touched.push_back(cursor.parent());
  return added;
}

// The markers behind the stretch move with it; those of the stretch stand at its start, or
// behind the new text when they come after the cursor. The fields removed whole go from the
// index; a field whose result the edit changed from inside ends by the difference further
// on; one behind the new text moves with it.
void MainText::MoveMarkersAndFields(std::int32_t start, std::int32_t end, std::int32_t added_length,
                                    pugi::xml_node cursor, const FieldPlan& plan) {
  const std::int32_t difference = added_length - (end - start);
  // The markers from start to end, found in the tree, take their places one by one; the
  // first one behind them moves by the difference, and all behind it with it.
  const MarkerRef behind = markers_.Find(end);
  const std::int32_t behind_position =
      behind == Markers::kEnd
          ? 0
          : static_cast<std::int32_t>(markers_.Offset(behind) + markers_.Weight(behind));
  std::vector<std::pair<MarkerRef, std::int32_t>> positions;
  for (MarkerRef marker = markers_.Find(start - 1); marker != behind;
       marker = markers_.Next(marker)) {
    positions.emplace_back(
        marker, cursor && !precedes(markers_[marker].node, cursor) ? start + added_length : start);
  }
  SetMarkerPositions(positions, behind, behind_position + difference);
  for (auto index = plan.whole.rbegin(); index != plan.whole.rend(); ++index) {
    fields_.erase(fields_.begin() + static_cast<std::ptrdiff_t>(*index));
  }
  for (Field& field : fields_) {
    if (edits_from_inside(field, start, end)) {
      field.result_end += difference;
      continue;
    }
    // Behind the stretch it moves by the difference; at its start (an empty result, or any
    // at an insertion point) behind the new text when it stands behind the cursor.
    std::int32_t delta = 0;
    if (field.result_start > end || (start < end && field.result_start == end)) {
      delta = difference;
    } else if (field.result_start >= start && cursor && precedes(cursor, field.begin)) {
      delta = start + added_length - field.result_start;
    }
    field.result_start += delta;
    field.result_end += delta;
  }
}

// Runs and containers left with nothing but their properties go, the innermost first.
void MainText::RemoveEmptied(std::vector<pugi::xml_node>& touched) {
  std::sort(touched.begin(), touched.end());
  touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  std::vector<std::pair<std::size_t, pugi::xml_node>> by_depth;
  for (pugi::xml_node node : touched) {
    const std::string_view local = names_.Local(node);
    if (local != "r" && !kEmptiable.contains(local)) continue;
    std::size_t depth = 0;
    for (pugi::xml_node up = node; up; up = up.parent()) ++depth;
    by_depth.emplace_back(depth, node);
  }
  std::stable_sort(by_depth.begin(), by_depth.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [depth, node] : by_depth) {
    // A content control locked against deletion stays, empty.
    const pugi::xml_node control = names_.Is(node, "sdtContent") ? node.parent() : node;
    const std::string_view lock = names_.Is(control, "sdt") ? LockOf(control) : std::string_view();
    if (lock == "sdtLocked" || lock == "sdtContentLocked") continue;
    if (HoldsNothing(node)) node.parent().remove_child(node);
  }
}

// The stretch's pieces give way to the new text's; those behind move by the difference.
void MainText::ReindexPieces(PieceRef first, PieceRef stop, const std::vector<NewPiece>& added,
                             std::int32_t difference) {
  for (PieceRef piece = first; piece != stop;) {
    const PieceRef next = pieces_.Next(piece);
    pieces_.Erase(piece);
    piece = next;
  }
  for (const NewPiece& piece : added) pieces_.Insert(stop, piece.piece, piece.length);
  length_ += difference;
}

// Each phase is a function of its own, in the order they run.
void MainText::Replace(std::int32_t start, std::int32_t end, std::u32string_view text) {
  CheckEdit(start, end, text);
  const auto joins = PlanJoins(start, end);
  const FieldPlan plan = PlanFields(start, end);
  if (!(start == end && removed_at_ == start && !text.empty())) DropRemovedMark();
  SplitTextAt(start);
  SplitTextAt(end);
  const PieceRef first = PieceAt(start);
  const PieceRef stop = PieceAt(end);
  pugi::xml_node cursor;
  if (!text.empty()) {
    cursor = PlaceCursor(start, end, first, stop);
    // A malformed body may hold runs outside paragraphs; no paragraph end is written there.
    if (text.find(U'\r') != std::u32string_view::npos) {
      // A paragraph end splits every element between the text and its paragraph in two; a
      // simple field is one element, whose result cannot be split so.
      const char* refused = nullptr;
      if (!paragraph_of(names_, cursor)) {
        refused = "a paragraph end cannot be written outside a paragraph";
      } else if (InSimpleField(cursor)) {
        refused = "a paragraph end cannot be written inside the result of a field";
      }
      if (refused) {
        pugi::xml_node run = cursor.parent();
        run.remove_child(cursor);
        if (HoldsNothing(run)) run.parent().remove_child(run);
        throw cannot_save(refused);
      }
    }
  }
  MarkRemovedText(start, end, first, text);
  std::vector<pugi::xml_node> touched;  // runs and containers that lost or gained content
  RemoveStretch(start, end, first, stop, plan, touched);
  JoinParagraphs(joins, stop, touched);
  std::vector<NewPiece> added;
  if (cursor) added = WriteText(cursor, text, stop, touched);
  std::int32_t added_length = 0;
  for (const NewPiece& piece : added) added_length += piece.length;
  MoveMarkersAndFields(start, end, added_length, cursor, plan);
  if (cursor) cursor.parent().remove_child(cursor);
  RemoveEmptied(touched);
  ReindexPieces(first, stop, added, added_length - (end - start));
}

}  // namespace docx
