// The .docx document: an in-memory document wrapped together with its package, whose edit
// listener writes every edit into the story it lies in (the main text, a header, footer,
// note, comment or text box, and the other copy of a text box with it); bookmarks and
// variables are compared with the XML when saving and only what differs is written.
#include "host/docx/docx_document.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/docx/main_text.h"
#include "host/docx/package_parts.h"
#include "host/docx/xml_part.h"
#include "host/docx/zip_package.h"
#include "host/memory/code_points.h"
#include "host/memory/memory_errors.h"

namespace docx {
namespace {

using host::memory::BookmarkData;
using host::memory::cannot_save;
using host::memory::invalid_document;
using host::memory::MemoryDocument;
using host::memory::VariableData;

constexpr char kRelationshipsContentType[] =
    "application/vnd.openxmlformats-package.relationships+xml";

// Whether a parsed part is in the strict conformance's WordprocessingML namespace.
bool is_strict(const pugi::xml_document& part) {
  for (const pugi::xml_attribute attribute : part.document_element().attributes()) {
    if (attribute.value() == kStrictWordNamespace) return true;
  }
  return false;
}

// A part other than the main document that holds stories: a header, footer, the notes, the
// comments.
struct StoryPart {
  std::string name;
  std::size_t size = 0;  // of the part as read
  pugi::xml_document xml;
  bool changed = false;
};

// One story of the document and where it lies in the document's count (host/memory's
// stories: the main text first, each further one a position behind the one before).
struct Story {
  MainText* text = nullptr;
  // The other copy of a text box (the VML one beside the DrawingML one), which every change
  // is made in as well; null when there is none.
  MainText* copy = nullptr;
  // Why the copy cannot follow a change (its text is not the box's); empty when it can.
  std::string copy_differs;
  bool* changed = nullptr;  // whether the part that holds it changed
  std::int32_t start = 0;   // its first position in the document's count
  // For a text box: the story it is anchored in, and the run content that holds it there.
  std::size_t host = 0;
  pugi::xml_node anchor;
  bool gone = false;  // its text box was removed with the text around its anchor
};

// The package behind one loaded document and what has changed in it since loading.
struct Package {
  explicit Package(ZipPackage zip_package) : zip(std::move(zip_package)) {}

  std::string path;  // the file it was loaded from, for messages
  ZipPackage zip;
  std::string main_part;
  std::string main_bytes;  // the main part as read, which main_xml was parsed in and points into
  pugi::xml_document main_xml;
  std::optional<MainText> main_text;
  bool main_changed = false;
  std::deque<StoryPart> story_parts;
  std::deque<MainText> story_texts;  // of every story but the main text, and of the copies
  std::vector<Story> stories;        // the main text first, then the others in their order
  // The story each bookmark of the collection lies in, as the file has it.
  std::map<std::string, std::size_t, std::less<>> bookmark_story;
  std::string settings_part;  // empty while the package has none
  pugi::xml_document settings_xml;
  bool settings_changed = false;
  std::vector<VariableData> saved_variables;  // the variables the settings part holds
  // Parts changed to make room for a new settings part: its relationship, its content type.
  std::map<std::string, pugi::xml_document> bookkeeping;
  std::optional<vb::Error> failure;     // the first edit that could not be written
  host::memory::EditListener listener;  // the document user's own

  std::string Where(std::string_view part) const { return path + ": part " + std::string(part); }
  void Parse(std::string_view part, pugi::xml_document& xml) const {
    ParsePart(Where(part), zip.ReadPart(part), xml);
  }
};

class DocxDocument final : public MemoryDocument {
 public:
  DocxDocument(std::shared_ptr<MemoryDocument> memory, std::shared_ptr<Package> package)
      : memory_(std::move(memory)), package_(std::move(package)) {}

  std::shared_ptr<host::Range> Content() override { return memory_->Content(); }
  std::shared_ptr<host::Range> Range(std::int32_t start, std::int32_t end) override {
    return memory_->Range(start, end);
  }
  std::shared_ptr<host::Bookmarks> Bookmarks() override { return memory_->Bookmarks(); }
  std::shared_ptr<host::Variables> Variables() override { return memory_->Variables(); }
  std::shared_ptr<host::Selection> Selection() override { return memory_->Selection(); }
  host::memory::DocumentData Data() const override { return memory_->Data(); }
  void SetEditListener(host::memory::EditListener listener) override {
    package_->listener = std::move(listener);
  }

  Package& package() const { return *package_; }
  MemoryDocument& memory() const { return *memory_; }

 private:
  std::shared_ptr<MemoryDocument> memory_;
  std::shared_ptr<Package> package_;
};

// Refuses a package whose bookkeeping cannot be trusted, whether or not the run needs it:
// content types that are missing or not well-formed (the word processor refuses the file),
// and an internal relationship of any part that leads out of the package or points at a
// part that the package does not have.
void check_bookkeeping(const Package& package) {
  if (!package.zip.Has(kContentTypesPart)) {
    throw invalid_document(package.path + " has no " + std::string(kContentTypesPart));
  }
  pugi::xml_document types;
  package.Parse(kContentTypesPart, types);
  for (const std::string& name : package.zip.Names()) {
    const std::optional<std::string> source = SourceOfRelationshipsPart(name);
    if (!source) continue;
    pugi::xml_document rels;
    package.Parse(name, rels);
    for (const Relationship& relationship : RelationshipsOf(rels)) {
      if (relationship.external) continue;
      const std::string which = package.path + ": the relationship " + relationship.id + " of " +
                                (source->empty() ? "the package" : "part " + *source);
      const std::optional<std::string> part = ResolveTarget(*source, relationship.target);
      if (!part) {
        throw invalid_document(which + " leads out of the package (" + relationship.target +
                               "), which is refused");
      }
      if (part->empty() || !package.zip.Has(*part)) {
        throw invalid_document(which + " points at " +
                               (part->empty() ? "no part" : "part " + *part) +
                               ", which the package does not have");
      }
    }
  }
}

// The part that the package's officeDocument relationship points at, which must be inside
// the package: no other part is taken for it.
std::string find_main_part(const Package& package) {
  if (!package.zip.Has(kPackageRelationshipsPart)) {
    throw invalid_document(package.path + " has no main document (no " +
                           std::string(kPackageRelationshipsPart) + ")");
  }
  pugi::xml_document rels;
  package.Parse(kPackageRelationshipsPart, rels);
  const std::optional<Relationship> main = FindRelationship(rels, "officeDocument");
  if (!main) throw invalid_document(package.path + " has no main document");
  if (main->external) {
    throw invalid_document(package.path + " has its main document outside the package (" +
                           main->target + "), which is refused");
  }
  return ResolveTarget("", main->target).value_or("");
}

// The settings part that the main document's relationships name, if any; it is there, as
// check_bookkeeping() found, unless it lies outside the package, which is refused, as a
// settings part of our own beside it would give the document two.
std::string find_settings_part(const Package& package) {
  const std::string rels_part = RelationshipsPartOf(package.main_part);
  if (!package.zip.Has(rels_part)) return {};
  pugi::xml_document rels;
  package.Parse(rels_part, rels);
  const std::optional<Relationship> settings = FindRelationship(rels, "settings");
  if (!settings) return {};
  if (settings->external) {
    throw invalid_document(package.path + " has its settings outside the package (" +
                           settings->target + "), which is refused");
  }
  return ResolveTarget(package.main_part, settings->target).value_or("");
}

// A bookkeeping part, parsed once; a relationships part that is missing starts empty.
pugi::xml_document& bookkeeping_part(Package& package, const std::string& part) {
  const auto [it, added] = package.bookkeeping.try_emplace(part);
  if (added) {
    if (package.zip.Has(part)) {
      package.Parse(part, it->second);
    } else if (part.ends_with(".rels")) {
      NewRelationshipsPart(it->second);
    } else {
      package.bookkeeping.erase(it);
      throw cannot_save("the package has no " + part);
    }
  }
  return it->second;
}

// Creates the settings part beside the main document, related to it, with its content type,
// in the main document's conformance (transitional or strict).
void create_settings_part(Package& package) {
  const bool strict = is_strict(package.main_xml);
  pugi::xml_document& types = bookkeeping_part(package, std::string(kContentTypesPart));
  const std::size_t slash = package.main_part.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string() : package.main_part.substr(0, slash + 1);
  std::string name = folder + "settings.xml";
  for (int number = 2; package.zip.Has(name); ++number) {
    name = folder + "settings" + std::to_string(number) + ".xml";
  }
  pugi::xml_document& rels = bookkeeping_part(package, RelationshipsPartOf(package.main_part));
  EnsureDefault(types, "rels", kRelationshipsContentType);
  AddRelationship(rels, strict ? kStrictSettingsRelationship : kSettingsRelationship,
                  name.substr(folder.size()));
  EnsureOverride(types, name, kSettingsContentType);
  NewSettingsPart(package.settings_xml, strict ? kStrictWordNamespace : kWordNamespace);
  package.settings_part = name;
}

// The local name of an element of any namespace.
std::string_view local_of(pugi::xml_node node) {
  const std::string_view name = node.name();
  const auto colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The markup-compatibility branch (mc:Choice or mc:Fallback) nearest around `node`, or none.
pugi::xml_node branch_around(pugi::xml_node node) {
  for (pugi::xml_node up = node.parent(); up; up = up.parent()) {
    const std::string_view local = local_of(up);
    if ((local == "Choice" || local == "Fallback") && local_of(up.parent()) == "AlternateContent") {
      return up;
    }
  }
  return {};
}

// Every text box (w:txbxContent) of a part, in document order. Text and properties hold
// none and are not walked through.
std::vector<pugi::xml_node> text_boxes(pugi::xml_node root, const QualifiedNames& names) {
  std::vector<pugi::xml_node> boxes;
  for (pugi::xml_node node = root; node;) {
    const std::string_view local = names.Local(node);
    if (local == "txbxContent") boxes.push_back(node);
    const bool holds_none =
        local == "t" || local == "instrText" || local == "delText" || local.ends_with("Pr");
    if (node.first_child() && !holds_none) {
      node = node.first_child();
      continue;
    }
    while (node && node != root && !node.next_sibling()) node = node.parent();
    node = node && node != root ? node.next_sibling() : pugi::xml_node();
  }
  return boxes;
}

// Adds the stories of one part to the package: `own` (the part's own stories, in their
// order), then its text boxes in document order, each DrawingML box with its VML copy.
// `story_of` holds the element of each story of the part listed already.
void add_stories(Package& package, pugi::xml_node root, const std::vector<pugi::xml_node>& own,
                 bool* changed, std::string_view where,
                 std::map<pugi::xml_node, std::size_t> story_of = {}) {
  const QualifiedNames names = WordNames(root);
  const auto add = [&](MainText* text, pugi::xml_node element) {
    Story story;
    story.text = text;
    story.changed = changed;
    story_of.emplace(element, package.stories.size());
    package.stories.push_back(std::move(story));
  };
  for (pugi::xml_node element : own) {
    add(&package.story_texts.emplace_back(element, names), element);
  }

  const std::vector<pugi::xml_node> boxes = text_boxes(root, names);
  std::map<pugi::xml_node, std::vector<pugi::xml_node>> in_branch;
  for (pugi::xml_node box : boxes) in_branch[branch_around(box)].push_back(box);
  // The VML copy of each DrawingML box: the box at the same place in the fallback.
  std::map<pugi::xml_node, pugi::xml_node> copy_of;
  std::set<pugi::xml_node> copies;
  for (const auto& [branch, held] : in_branch) {
    if (!branch || local_of(branch) != "Fallback") continue;
    pugi::xml_node choice;
    for (pugi::xml_node child : branch.parent().children()) {
      if (local_of(child) == "Choice") {
        choice = child;
        break;
      }
    }
    const auto chosen = in_branch.find(choice);
    if (!choice || chosen == in_branch.end()) continue;
    for (std::size_t i = 0; i < held.size() && i < chosen->second.size(); ++i) {
      copy_of.emplace(chosen->second[i], held[i]);
      copies.insert(held[i]);
    }
  }
  for (pugi::xml_node box : boxes) {
    if (copies.contains(box)) continue;
    // Where it is anchored: the story around it, and the content of the run there.
    pugi::xml_node anchor;
    bool in_copy = false;
    std::size_t host = package.stories.size();
    for (pugi::xml_node node = box; node.parent(); node = node.parent()) {
      if (!anchor && names.Is(node.parent(), "r")) anchor = node;
      in_copy = in_copy || copies.contains(node.parent());
      if (const auto found = story_of.find(node.parent()); found != story_of.end()) {
        host = found->second;
        break;
      }
    }
    // A box inside the other copy of a box is that copy's, not a story of its own.
    if (in_copy || host == package.stories.size()) continue;
    add(&package.story_texts.emplace_back(box, names), box);
    Story& story = package.stories.back();
    story.host = host;
    story.anchor = anchor;
    if (const auto copy = copy_of.find(box); copy != copy_of.end()) {
      story.copy = &package.story_texts.emplace_back(copy->second, names);
      if (story.copy->Text() != story.text->Text()) {
        story.copy_differs = std::string(where) + " holds a text box whose DrawingML and VML " +
                             "copies differ, so that neither can be edited alone";
      }
    }
  }
}

// Every story of the package, the main text's first: the main document's text and text
// boxes, then those of each header, footer, notes and comments part that the main document
// relates, in the order of its relationships.
void load_stories(Package& package) {
  Story main;
  main.text = &*package.main_text;
  main.changed = &package.main_changed;
  package.stories.push_back(main);
  const pugi::xml_node document = package.main_xml.document_element();
  add_stories(package, document, {}, &package.main_changed, package.Where(package.main_part),
              {{document.child(WordNames(document)("body").c_str()), 0}});

  const std::string rels_part = RelationshipsPartOf(package.main_part);
  if (!package.zip.Has(rels_part)) return;
  pugi::xml_document rels;
  package.Parse(rels_part, rels);
  std::vector<std::string> names_in_order;
  for (const Relationship& relationship : RelationshipsOf(rels)) {
    const std::string_view type = relationship.type;
    const std::string_view kind = type.substr(type.rfind('/') + 1);
    if (relationship.external || (kind != "header" && kind != "footer" && kind != "footnotes" &&
                                  kind != "endnotes" && kind != "comments")) {
      continue;
    }
    const std::optional<std::string> name = ResolveTarget(package.main_part, relationship.target);
    if (name && *name != package.main_part && package.zip.Has(*name) &&
        std::find(names_in_order.begin(), names_in_order.end(), *name) == names_in_order.end()) {
      names_in_order.push_back(*name);
    }
  }
  for (const std::string& name : names_in_order) {
    StoryPart& part = package.story_parts.emplace_back();
    part.name = name;
    const std::string bytes = package.zip.ReadPart(name);
    part.size = bytes.size();
    ParsePart(package.Where(name), bytes, part.xml);
    const pugi::xml_node root = part.xml.document_element();
    const QualifiedNames names = WordNames(root);
    std::vector<pugi::xml_node> own;
    if (names.Is(root, "hdr") || names.Is(root, "ftr")) {
      own.push_back(root);
    } else if (names.Is(root, "footnotes") || names.Is(root, "endnotes") ||
               names.Is(root, "comments")) {
      const std::string item = names.Is(root, "comments")    ? "comment"
                               : names.Is(root, "footnotes") ? "footnote"
                                                             : "endnote";
      for (pugi::xml_node child : root.children()) {
        // The separators that the notes part keeps for the page are no notes.
        const std::string_view type = names.Find(child, "type").value();
        if (names.Is(child, item) && (type.empty() || type == "normal")) own.push_back(child);
      }
    } else {
      continue;
    }
    add_stories(package, root, own, &part.changed, package.Where(name));
  }
}

// Where each story begins: behind the one before and the position between them.
void place_stories(Package& package) {
  std::int32_t start = 0;
  for (Story& story : package.stories) {
    story.start = start;
    start += story.text->Length() + 1;
  }
}

// The story that the position `at` of the document's count lies in.
std::size_t story_at(const Package& package, std::int32_t at) {
  const auto after = std::upper_bound(
      package.stories.begin(), package.stories.end(), at,
      [](std::int32_t position, const Story& story) { return position < story.start; });
  return static_cast<std::size_t>(after - package.stories.begin()) - 1;
}

// The text boxes anchored in story `host` whose anchors lie inside start..end (the story's
// own positions), and the boxes anchored in those; raises cannot_save() when one holds a
// bookmark of the document, which the edit would take away with it.
std::vector<std::size_t> boxes_removed(const Package& package, std::size_t host, std::int32_t start,
                                       std::int32_t end) {
  std::vector<std::size_t> removed;
  for (std::size_t i = host + 1; i < package.stories.size(); ++i) {
    const Story& story = package.stories[i];
    if (story.gone || !story.anchor) continue;
    const bool inside_removed =
        std::find(removed.begin(), removed.end(), story.host) != removed.end();
    if (!inside_removed) {
      if (story.host != host) continue;
      const std::int32_t at = package.stories[host].text->PositionOf(story.anchor);
      if (!(start < at && at < end)) continue;
    }
    removed.push_back(i);
  }
  if (removed.empty()) return removed;
  for (const auto& [name, story] : package.bookmark_story) {
    if (std::find(removed.begin(), removed.end(), story) != removed.end()) {
      throw cannot_save("an edit removes a text box that holds the bookmark \"" + name + "\"");
    }
  }
  return removed;
}

// Writes an edit of the document's count into the story it lies in, and into the other copy
// of a text box; the stories behind it move.
void edit_story(Package& package, std::int32_t start, std::int32_t end, std::u32string_view text) {
  const std::size_t index = story_at(package, start);
  Story& story = package.stories[index];
  if (story.gone) throw cannot_save("an edit lies in a text box that an earlier edit removed");
  if (story.copy && !story.copy_differs.empty()) throw cannot_save(story.copy_differs);
  const std::int32_t local_start = start - story.start;
  const std::int32_t local_end = end - story.start;
  const std::vector<std::size_t> removed =
      local_start < local_end ? boxes_removed(package, index, local_start, local_end)
                              : std::vector<std::size_t>();
  story.text->Replace(local_start, local_end, text);
  if (story.copy) story.copy->Replace(local_start, local_end, text);
  *story.changed = true;
  for (const std::size_t box : removed) package.stories[box].gone = true;
  const auto difference = static_cast<std::int32_t>(text.size()) - (end - start);
  for (std::size_t later = index + 1; later < package.stories.size(); ++later) {
    package.stories[later].start += difference;
  }
}

// Whether a marker of any story has the w:id `id`, and the highest w:id there.
bool bookmark_id_in_use(const Package& package, std::string_view id) {
  return std::any_of(package.stories.begin(), package.stories.end(), [&](const Story& story) {
    return !story.gone &&
           (story.text->BookmarkIdInUse(id) || (story.copy && story.copy->BookmarkIdInUse(id)));
  });
}
std::int64_t highest_bookmark_id(const Package& package) {
  std::int64_t highest = -1;
  for (const Story& story : package.stories) {
    if (story.gone) continue;
    highest = std::max(highest, story.text->HighestBookmarkId());
    if (story.copy) highest = std::max(highest, story.copy->HighestBookmarkId());
  }
  return highest;
}

// Writes the model's bookmarks into the XML where they differ from it: a bookmark whose
// markers still stand where the model has it, in its story, is left alone; one that moved,
// went or came is removed (its own markers only) and written again at its place, in the
// other copy of a text box as well.
void write_bookmarks(Package& package, const std::vector<BookmarkData>& bookmarks) {
  std::map<std::string, const BookmarkData*, std::less<>> wanted;
  for (const BookmarkData& bookmark : bookmarks) wanted.emplace(bookmark.name, &bookmark);
  std::int64_t next_id = highest_bookmark_id(package) + 1;
  std::vector<std::pair<std::string, const BookmarkData*>> to_place;  // id, bookmark
  for (std::size_t index = 0; index < package.stories.size(); ++index) {
    Story& story = package.stories[index];
    if (story.gone) continue;
    for (const MarkedBookmark& marked : story.text->Bookmarks()) {
      const auto owner = package.bookmark_story.find(marked.name);
      if (owner == package.bookmark_story.end() || owner->second != index) continue;
      const auto it = wanted.find(marked.name);
      if (it != wanted.end() && it->second->start == story.start + marked.start &&
          it->second->end == story.start + marked.end) {
        continue;
      }
      if (story.copy && !story.copy_differs.empty()) throw cannot_save(story.copy_differs);
      story.text->RemoveBookmark(marked.name);
      if (story.copy) story.copy->RemoveBookmark(marked.name);
      *story.changed = true;
      package.bookmark_story.erase(owner);
      if (it != wanted.end()) to_place.emplace_back(marked.id, it->second);
    }
  }
  std::set<std::string_view> placed_again;
  for (const auto& [id, bookmark] : to_place) placed_again.insert(bookmark->name);
  for (const BookmarkData& bookmark : bookmarks) {
    if (!package.bookmark_story.contains(bookmark.name) && !placed_again.contains(bookmark.name)) {
      to_place.emplace_back("", &bookmark);
    }
  }
  for (const auto& [id, bookmark] : to_place) {
    const std::size_t index = story_at(package, bookmark->start);
    Story& story = package.stories[index];
    if (story.gone) continue;
    if (story.copy && !story.copy_differs.empty()) throw cannot_save(story.copy_differs);
    // A bookmark keeps its id unless another marker has it: another bookmark sharing it, or
    // one written again before.
    const std::string placed_id =
        id.empty() || bookmark_id_in_use(package, id) ? std::to_string(next_id++) : id;
    const std::int32_t start = bookmark->start - story.start;
    const std::int32_t end = bookmark->end - story.start;
    story.text->PlaceBookmark(placed_id, bookmark->name, start, end);
    if (story.copy) {
      story.copy->PlaceBookmark(std::to_string(next_id++), bookmark->name, start, end);
    }
    *story.changed = true;
    package.bookmark_story[bookmark->name] = index;
  }
}

// The model's bookmarks and variables in their collection order, as its Data() has them,
// without copying out its text.
std::vector<BookmarkData> bookmarks_of(MemoryDocument& document) {
  std::vector<BookmarkData> bookmarks;
  for (const std::shared_ptr<host::Bookmark>& bookmark : document.Bookmarks()->Enumerate()) {
    const std::shared_ptr<host::Range> range = bookmark->Range();
    bookmarks.push_back({bookmark->Name(), range->Start(), range->End()});
  }
  return bookmarks;
}
std::vector<VariableData> variables_of(MemoryDocument& document) {
  std::vector<VariableData> variables;
  for (const std::shared_ptr<host::Variable>& variable : document.Variables()->Enumerate()) {
    variables.push_back({variable->Name(), variable->Value()});
  }
  return variables;
}

// The first character of `text` that an XML attribute cannot hold: a control character
// other than tab, line feed and carriage return (NUL among them), a stand-in for a byte
// that was not UTF-8, U+FFFE and U+FFFF. None when all can be written.
std::optional<char32_t> unwritable_in_attribute(std::string_view text) {
  for (const char32_t c : host::memory::DecodeUtf8(text)) {
    const bool control = c < 0x20 && c != U'\t' && c != U'\n' && c != U'\r';
    if (control || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) return c;
  }
  return std::nullopt;
}

std::string code_point_name(char32_t c) {
  if (c >= 0xDC80 && c <= 0xDCFF) {
    constexpr char kHex[] = "0123456789ABCDEF";
    const unsigned byte = static_cast<unsigned>(c - 0xDC00);
    return std::string("the byte 0x") + kHex[byte >> 4] + kHex[byte & 15] + " (not UTF-8)";
  }
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

// Refuses, before anything is written, a variable or a bookmark that the save would write
// with a name or value holding a character that the package's XML cannot hold: the word
// processor would refuse the saved file, and a NUL would cut the text short. What is
// written is checked whoever made it: a bookmark written again at another place keeps the
// name the document gave it, and rewritten settings hold the document's own variables too.
void check_writable(const Package& package, const std::vector<BookmarkData>& bookmarks,
                    const std::vector<VariableData>& variables) {
  const auto check = [](std::string_view what, std::string_view name, std::string_view text) {
    if (const auto c = unwritable_in_attribute(text)) {
      throw cannot_save(std::string(what) + " \"" + std::string(name) + "\" holds " +
                        code_point_name(*c) + ", which a .docx document cannot hold");
    }
  };
  std::map<std::string, std::pair<std::int32_t, std::int32_t>, std::less<>> in_file;
  for (const Story& story : package.stories) {
    if (story.gone) continue;
    for (const MarkedBookmark& marked : story.text->Bookmarks()) {
      in_file.try_emplace(marked.name, story.start + marked.start, story.start + marked.end);
    }
  }
  for (const BookmarkData& bookmark : bookmarks) {
    const auto it = in_file.find(bookmark.name);
    if (it == in_file.end() || it->second != std::pair(bookmark.start, bookmark.end)) {
      check("the name of the bookmark", bookmark.name, bookmark.name);
    }
  }
  if (variables == package.saved_variables) return;
  for (const VariableData& variable : variables) {
    check("the name of the document variable", variable.name, variable.name);
    check("the document variable", variable.name, variable.value);
  }
}

// The writer of a part written again: its XML text, looked through as it goes for a
// character that XML cannot hold, wherever it came from (text or a value that the document
// held already and the parser let through): the writer gives a control character as a
// reference ("&#08;"), which no strict reader takes, and U+FFFE and U+FFFF as they are. Such a
// part is refused, and the package is not written.
PartWriter checked_writer(const Package& package, std::string part, const pugi::xml_document& xml) {
  return
      [&package, part = std::move(part), &xml](const std::function<void(std::string_view)>& sink) {
        UnwritableFinder finder;
        WritePart(xml, [&](std::string_view piece) {
          finder.Feed(piece);
          if (const std::optional<char32_t> c = finder.Found()) {
            throw cannot_save(package.Where(part) + " holds " + code_point_name(*c) +
                              ", which a .docx document cannot hold");
          }
          sink(piece);
        });
      };
}

}  // namespace

std::shared_ptr<MemoryDocument> LoadDocx(const std::filesystem::path& path) {
  auto package = std::make_shared<Package>(ZipPackage::Read(path.string()));
  package->path = path.string();
  check_bookkeeping(*package);
  package->main_part = find_main_part(*package);
  package->main_bytes = package->zip.ReadPart(package->main_part);
  ParsePartInPlace(package->Where(package->main_part), package->main_bytes, package->main_xml,
                   [&package] { return package->zip.ReadPart(package->main_part); });
  package->main_text.emplace(package->main_xml, package->Where(package->main_part));
  package->settings_part = find_settings_part(*package);
  if (!package->settings_part.empty()) {
    package->Parse(package->settings_part, package->settings_xml);
    package->saved_variables = ReadDocVars(package->settings_xml);
  }

  load_stories(*package);
  place_stories(*package);

  // All but the main text, which goes into its store directly; the other stories are short.
  host::memory::DocumentData data;
  for (std::size_t index = 0; index < package->stories.size(); ++index) {
    const Story& story = package->stories[index];
    if (index > 0) data.stories.push_back(story.text->Text());
    // A name met in an earlier story is that story's; the word processor keeps one bookmark
    // of a name.
    for (const MarkedBookmark& bookmark : story.text->Bookmarks()) {
      if (bookmark.name.starts_with('_') || package->bookmark_story.contains(bookmark.name)) {
        continue;
      }
      package->bookmark_story.emplace(bookmark.name, index);
      data.bookmarks.push_back(
          {bookmark.name, story.start + bookmark.start, story.start + bookmark.end});
    }
  }
  data.variables = package->saved_variables;
  host::memory::TextStore main_text;
  package->main_text->AppendTextTo(main_text);
  std::shared_ptr<MemoryDocument> memory =
      host::memory::NewMemoryDocument(data, std::move(main_text));
  memory->SetEditListener([package](std::int32_t start, std::int32_t end, std::string_view text) {
    if (!package->failure) {
      try {
        edit_story(*package, start, end, host::memory::DecodeUtf8(text));
      } catch (const vb::Error& error) {
        package->failure = error;
      }
    }
    if (package->listener) package->listener(start, end, text);
  });
  return std::make_shared<DocxDocument>(std::move(memory), std::move(package));
}

void SaveDocx(const std::filesystem::path& path, const MemoryDocument& document) {
  const auto* docx = dynamic_cast<const DocxDocument*>(&document);
  if (!docx) throw cannot_save("the document was not loaded from a .docx file");
  Package& package = docx->package();
  if (package.failure) throw *package.failure;
  for (const Story& story : package.stories) {
    if (story.gone) continue;
    story.text->Settle();
    if (story.copy) story.copy->Settle();
  }
  const std::vector<BookmarkData> bookmarks = bookmarks_of(docx->memory());
  std::vector<VariableData> variables = variables_of(docx->memory());
  check_writable(package, bookmarks, variables);
  write_bookmarks(package, bookmarks);
  if (variables != package.saved_variables) {
    if (package.settings_part.empty()) create_settings_part(package);
    WriteDocVars(package.settings_xml, variables);
    package.settings_changed = true;
  }

  std::map<std::string, PartWriter> parts;
  const auto add = [&](const std::string& part, const pugi::xml_document& xml) {
    parts[part] = checked_writer(package, part, xml);
  };
  if (package.main_changed) add(package.main_part, package.main_xml);
  for (const StoryPart& part : package.story_parts) {
    if (part.changed) add(part.name, part.xml);
  }
  if (package.settings_changed) add(package.settings_part, package.settings_xml);
  for (const auto& [part, xml] : package.bookkeeping) add(part, xml);
  package.zip.Write(path.string(), parts);
  package.saved_variables = std::move(variables);
}

}  // namespace docx
