// Reading the main text out of the document part, and writing edits and bookmark markers
// back into it. The pieces (one per stretch of text, break or end) and the bookmark markers
// are found by walking the body once. An edit first splits text at its two ends, so that it
// covers whole pieces, marks where the new text goes with a temporary element, removes the
// pieces and joins the paragraphs whose ends went, and then writes the new text at the mark;
// the index follows it there: the stretch's pieces give way to those of the new text, the
// pieces and markers behind it move by the difference, and a marker of the stretch stands
// before or behind the new text as it stands before or behind the mark. Every change keeps
// the order of the elements it leaves in place, which is what lets the index follow without
// walking the body again.
#include "host/docx/main_text.h"

#include <algorithm>
#include <cstdlib>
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

// Elements whose content is part of the main text without adding to it.
const std::set<std::string_view, std::less<>> kContainers = {
    "tbl",       "hyperlink", "smartTag", "customXml", "ins",       "moveTo",
    "fldSimple", "dir",       "bdo",      "sdt",       "sdtContent"};

// The length of a text in the document's count; plain ASCII, the usual case, is counted
// without decoding.
std::int32_t code_point_count(std::string_view text) {
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return static_cast<std::int32_t>(ascii ? text.size() : DecodeUtf8(text).size());
}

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

}  // namespace

MainText::MainText(pugi::xml_document& document, std::string_view where)
    : names_(WordNames(document.document_element())) {
  pugi::xml_node root = document.document_element();
  if (names_.Is(root, "document")) body_ = root.child(names_("body").c_str());
  if (!body_) throw host::memory::invalid_document(std::string(where) + " has no body");
  Scan();
}

void MainText::Scan() {
  std::vector<bool> fields;
  Visit(body_, fields);
  if (!pieces_.empty() && pieces_.back().kind == Piece::Kind::kParagraphEnd &&
      pieces_.back().node.parent() == body_) {
    final_paragraph_ = pieces_.back().node;
    pieces_.pop_back();
    --length_;
    for (Marker& marker : markers_) marker.position = std::min(marker.position, length_);
  }
}

void MainText::AddPiece(Piece::Kind kind, pugi::xml_node node, std::int32_t length) {
  if (length == 0) return;
  pieces_.push_back({kind, node, length_, length});
  length_ += length;
}

void MainText::Visit(pugi::xml_node container, std::vector<bool>& fields) {
  for (pugi::xml_node child = container.first_child(); child; child = child.next_sibling()) {
    const std::string_view local = names_.Local(child);
    if (local == "bookmarkStart" || local == "bookmarkEnd") {
      markers_.push_back({child, length_, local == "bookmarkStart"});
    } else if (local == "r") {
      VisitRun(child, fields);
    } else if (local == "p") {
      Visit(child, fields);
      AddPiece(Piece::Kind::kParagraphEnd, child, 1);
    } else if (local == "tc") {
      Visit(child, fields);
      AddPiece(Piece::Kind::kCellEnd, child, 1);
    } else if (local == "tr") {
      Visit(child, fields);
      AddPiece(Piece::Kind::kRowEnd, child, 1);
    } else if (kContainers.contains(local)) {
      Visit(child, fields);
    }
  }
}

void MainText::VisitRun(pugi::xml_node run, std::vector<bool>& fields) {
  for (pugi::xml_node child = run.first_child(); child; child = child.next_sibling()) {
    const std::string_view local = names_.Local(child);
    if (local == "fldChar") {
      const std::string_view type = child.attribute(names_("fldCharType").c_str()).value();
      if (type == "begin") {
        fields.push_back(false);
      } else if (type == "separate" && !fields.empty()) {
        fields.back() = true;
      } else if (type == "end" && !fields.empty()) {
        fields.pop_back();
      }
      continue;
    }
    // Inside a field's instructions nothing counts.
    if (std::find(fields.begin(), fields.end(), false) != fields.end()) continue;
    if (local == "t") {
      AddPiece(Piece::Kind::kText, child, code_point_count(child.child_value()));
    } else if (local == "tab" || local == "br" || local == "cr") {
      AddPiece(Piece::Kind::kRunChar, child, 1);
    }
  }
}

std::string MainText::Text() const {
  std::string text;
  text.reserve(static_cast<std::size_t>(length_));
  for (const Piece& piece : pieces_) {
    switch (piece.kind) {
      case Piece::Kind::kText:
        text += piece.node.child_value();
        break;
      case Piece::Kind::kRunChar: {
        const std::string_view local = names_.Local(piece.node);
        const std::string_view type = piece.node.attribute(names_("type").c_str()).value();
        text += local == "tab" ? '\t' : (local == "br" && type == "page" ? '\f' : '\v');
        break;
      }
      case Piece::Kind::kParagraphEnd:
        text += '\r';
        break;
      case Piece::Kind::kCellEnd:
      case Piece::Kind::kRowEnd:
        text += '\a';
        break;
    }
  }
  return text;
}

std::vector<MarkedBookmark> MainText::Bookmarks() const {
  const std::string id_name = names_("id");
  std::map<std::string, const Marker*> ends;  // the first end marker of each id
  for (const Marker& marker : markers_) {
    if (!marker.is_start) ends.emplace(marker.node.attribute(id_name.c_str()).value(), &marker);
  }
  std::set<std::string> seen;
  std::vector<MarkedBookmark> bookmarks;
  for (const Marker& marker : markers_) {
    if (!marker.is_start) continue;
    std::string id = marker.node.attribute(id_name.c_str()).value();
    std::string name = marker.node.attribute(names_("name").c_str()).value();
    const auto end = ends.find(id);
    if (name.empty() || end == ends.end() || end->second->position < marker.position ||
        !seen.insert(name).second) {
      continue;
    }
    bookmarks.push_back({std::move(name), std::move(id), marker.node, end->second->node,
                         marker.position, end->second->position});
  }
  return bookmarks;
}

std::int64_t MainText::HighestBookmarkId() const {
  const std::string id_name = names_("id");
  std::int64_t highest = -1;
  for (const Marker& marker : markers_) {
    const char* id = marker.node.attribute(id_name.c_str()).value();
    highest = std::max<std::int64_t>(highest, std::strtoll(id, nullptr, 10));
  }
  return highest;
}

std::size_t MainText::PieceAt(std::int32_t position) const {
  const auto it = std::partition_point(
      pieces_.begin(), pieces_.end(),
      [position](const Piece& piece) { return piece.start + piece.length <= position; });
  return static_cast<std::size_t>(it - pieces_.begin());
}

// Where the index keeps the end of `paragraph`: in its end piece, looked for from index
// `from` on (the paragraphs of an edit end behind its stretch), or in final_paragraph_ for
// the body's last paragraph, whose end is no piece.
pugi::xml_node& MainText::EndOf(pugi::xml_node paragraph, std::size_t from) {
  if (paragraph != final_paragraph_) {
    for (std::size_t i = from; i < pieces_.size(); ++i) {
      if (pieces_[i].kind == Piece::Kind::kParagraphEnd && pieces_[i].node == paragraph) {
        return pieces_[i].node;
      }
    }
  }
  return final_paragraph_;
}

void MainText::SetText(pugi::xml_node t, std::string_view text) {
  t.text().set(std::string(text).c_str());
  if (text.find(' ') != std::string_view::npos && !t.attribute("xml:space")) {
    t.append_attribute("xml:space") = "preserve";
  }
}

void MainText::SplitTextAt(std::int32_t position) {
  const std::size_t index = PieceAt(position);
  if (index == pieces_.size()) return;
  const Piece piece = pieces_[index];
  if (piece.kind != Piece::Kind::kText || piece.start == position) return;
  const std::u32string text = DecodeUtf8(piece.node.child_value());
  const auto head = static_cast<std::size_t>(position - piece.start);
  pugi::xml_node second = piece.node.parent().insert_copy_after(piece.node, piece.node);
  SetText(piece.node, EncodeUtf8(text.substr(0, head)));
  SetText(second, EncodeUtf8(text.substr(head)));
  pieces_[index].length = position - piece.start;
  pieces_.insert(
      pieces_.begin() + static_cast<std::ptrdiff_t>(index) + 1,
      Piece{Piece::Kind::kText, second, position, piece.start + piece.length - position});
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
  const std::size_t index = PieceAt(position);
  if (index == pieces_.size()) {
    if (final_paragraph_) return final_paragraph_.append_child(qualified.c_str());
    pugi::xml_node section = body_.child(names_("sectPr").c_str());
    return section ? body_.insert_child_before(qualified.c_str(), section)
                   : body_.append_child(qualified.c_str());
  }
  Piece& piece = pieces_[index];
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
  Piece& piece = pieces_[PieceAt(position - 1)];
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
  const std::string id_name = names_("id");
  start_marker.append_attribute(id_name.c_str()) = std::string(id).c_str();
  start_marker.append_attribute(names_("name").c_str()) = std::string(name).c_str();
  end_marker.append_attribute(id_name.c_str()) = std::string(id).c_str();
  // Splitting runs and text moved no piece's position; the markers join the list in order.
  for (const Marker& marker : {Marker{start_marker, start, true}, Marker{end_marker, end, false}}) {
    const auto at = std::partition_point(markers_.begin(), markers_.end(), [&](const Marker& m) {
      return m.position <= marker.position;
    });
    markers_.insert(at, marker);
  }
}

void MainText::RemoveBookmark(std::string_view name) {
  const std::string id_name = names_("id");
  const std::string name_name = names_("name");
  std::set<std::string, std::less<>> ids;
  for (const Marker& marker : markers_) {
    if (marker.is_start && marker.node.attribute(name_name.c_str()).value() == name) {
      ids.insert(marker.node.attribute(id_name.c_str()).value());
    }
  }
  // Markers hold no text: the pieces stay as they are.
  std::erase_if(markers_, [&](const Marker& marker) {
    const bool named = marker.node.attribute(name_name.c_str()).value() == name;
    const bool goes =
        marker.is_start ? named : ids.contains(marker.node.attribute(id_name.c_str()).value());
    if (goes) marker.node.parent().remove_child(marker.node);
    return goes;
  });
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

void MainText::MergeParagraphs(pugi::xml_node first, pugi::xml_node second) {
  for (pugi::xml_node node = first.next_sibling(); node && node != second;) {
    pugi::xml_node next = node.next_sibling();
    first.append_move(node);
    node = next;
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

void MainText::Replace(std::int32_t start, std::int32_t end, std::u32string_view text) {
  if (start < 0 || end < start || end > length_) {
    throw cannot_save("an edit lies outside the main text");
  }
  if (!std::all_of(text.begin(), text.end(), writable)) {
    throw cannot_save("the text holds a character that a .docx document cannot hold");
  }
  // Every paragraph end in the stretch joins its paragraph with the next one.
  std::vector<std::pair<pugi::xml_node, pugi::xml_node>> joins;
  for (std::size_t i = PieceAt(start); i < pieces_.size() && pieces_[i].start < end; ++i) {
    const Piece::Kind kind = pieces_[i].kind;
    if (kind == Piece::Kind::kCellEnd || kind == Piece::Kind::kRowEnd) {
      throw cannot_save("an edit removes the end of a table cell or row");
    }
    if (kind != Piece::Kind::kParagraphEnd) continue;
    std::size_t j = i + 1;
    while (j < pieces_.size() && pieces_[j].kind != Piece::Kind::kParagraphEnd) {
      if (pieces_[j].kind == Piece::Kind::kCellEnd || pieces_[j].kind == Piece::Kind::kRowEnd) {
        throw cannot_save("an edit removes the last paragraph end of a table cell");
      }
      ++j;
    }
    pugi::xml_node next = j < pieces_.size() ? pieces_[j].node : final_paragraph_;
    if (!next || next.parent() != pieces_[i].node.parent()) {
      throw cannot_save("an edit joins a paragraph with a table");
    }
    joins.emplace_back(pieces_[i].node, next);
  }
  SplitTextAt(start);
  SplitTextAt(end);
  const std::size_t first = PieceAt(start);
  const std::size_t stop = PieceAt(end);
  const auto in_run = [](const Piece& piece) {
    return piece.kind == Piece::Kind::kText || piece.kind == Piece::Kind::kRunChar;
  };

  // Where the new text goes, and so whose formatting it takes.
  pugi::xml_node cursor;
  if (!text.empty()) {
    if (first < stop && in_run(pieces_[first])) {
      cursor = pieces_[first].node.parent().insert_child_before(kCursor, pieces_[first].node);
    } else if (first > 0 && in_run(pieces_[first - 1])) {
      cursor =
          pieces_[first - 1].node.parent().insert_child_after(kCursor, pieces_[first - 1].node);
    } else if (first < pieces_.size() && in_run(pieces_[first])) {
      cursor = pieces_[first].node.parent().insert_child_before(kCursor, pieces_[first].node);
    } else {
      // An empty paragraph: a new run with the formatting of its paragraph mark.
      pugi::xml_node paragraph =
          first < pieces_.size() && pieces_[first].kind == Piece::Kind::kParagraphEnd
              ? pieces_[first].node
              : (first == pieces_.size() ? final_paragraph_ : pugi::xml_node());
      if (!paragraph) throw cannot_save("text cannot be written behind the end of a table cell");
      pugi::xml_node run = paragraph.append_child(names_("r").c_str());
      pugi::xml_node mark = paragraph.child(names_("pPr").c_str()).child(names_("rPr").c_str());
      if (mark) {
        pugi::xml_node properties = run.append_copy(mark);
        for (const char* revision : {"ins", "del", "moveFrom", "moveTo"}) {
          properties.remove_child(names_(revision).c_str());
        }
      }
      cursor = run.append_child(kCursor);
    }
  }
  const auto paragraph_of = [this](pugi::xml_node node) {
    while (node && !names_.Is(node, "p")) node = node.parent();
    return node;
  };
  // A malformed body may hold runs outside paragraphs; no paragraph end is written there.
  if (cursor && text.find(U'\r') != std::u32string_view::npos && !paragraph_of(cursor)) {
    cursor.parent().remove_child(cursor);
    throw cannot_save("a paragraph end cannot be written outside a paragraph");
  }

  // The stretch goes.
  std::vector<pugi::xml_node> runs;  // runs that lost or gained content
  for (std::size_t i = first; i < stop; ++i) {
    if (!in_run(pieces_[i])) continue;
    pugi::xml_node run = pieces_[i].node.parent();
    run.remove_child(pieces_[i].node);
    runs.push_back(run);
  }
  for (auto join = joins.rbegin(); join != joins.rend(); ++join) {
    MergeParagraphs(join->first, join->second);
  }
  // The end behind the stretch is now the end of the first joined paragraph.
  if (!joins.empty()) EndOf(joins.back().second, stop) = joins.front().first;

  // The new text comes in at the cursor, and its pieces with it.
  std::vector<Piece> added;
  std::int32_t added_length = 0;
  const auto add_piece = [&](Piece::Kind kind, pugi::xml_node node, std::int32_t length) {
    added.push_back({kind, node, start + added_length, length});
    added_length += length;
  };
  if (cursor) {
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
          runs.push_back(cursor.parent());
          if (!paragraph_end) {
            paragraph = paragraph_of(cursor);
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
          add("br").append_attribute(names_("type").c_str()) = "page";
          break;
        default:
          chunk += c;
      }
    }
    add(nullptr);
    runs.push_back(cursor.parent());
  }

  // The markers behind the stretch move with it; those of the stretch stand at its start,
  // or behind the new text when they come after the cursor.
  const std::int32_t difference = added_length - (end - start);
  for (Marker& marker : markers_) {
    if (marker.position > end) {
      marker.position += difference;
    } else if (marker.position >= start) {
      marker.position = cursor && !precedes(marker.node, cursor) ? start + added_length : start;
    }
  }
  if (cursor) cursor.parent().remove_child(cursor);

  // Runs left with nothing but their properties go.
  std::sort(runs.begin(), runs.end());
  runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
  for (pugi::xml_node run : runs) {
    const bool empty = std::all_of(
        run.begin(), run.end(), [this](pugi::xml_node child) { return names_.Is(child, "rPr"); });
    if (empty) run.parent().remove_child(run);
  }

  // The stretch's pieces give way to the new text's; those behind move by the difference.
  const auto at = [this](std::size_t index) {
    return pieces_.begin() + static_cast<std::ptrdiff_t>(index);
  };
  pieces_.erase(at(first), at(stop));
  pieces_.insert(at(first), added.begin(), added.end());
  for (auto piece = at(first + added.size()); piece != pieces_.end(); ++piece) {
    piece->start += difference;
  }
  length_ += difference;
}

}  // namespace docx
