// The .docx document: an in-memory document wrapped together with its package, whose edit
// listener writes every edit into the main document part; bookmarks and variables are
// compared with the XML when saving and only what differs is written.
#include "host/docx/docx_document.h"

#include <algorithm>
#include <cstdio>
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

// Writes the model's bookmarks into the XML where they differ from it: a bookmark whose
// markers still stand where the model has it is left alone; one that moved, went or came
// is removed (its own markers only) and written again at its place.
void write_bookmarks(Package& package, const std::vector<BookmarkData>& bookmarks) {
  MainText& text = *package.main_text;
  std::map<std::string, const BookmarkData*, std::less<>> wanted;
  for (const BookmarkData& bookmark : bookmarks) wanted.emplace(bookmark.name, &bookmark);
  std::int64_t next_id = text.HighestBookmarkId() + 1;
  std::vector<std::pair<std::string, const BookmarkData*>> to_place;  // id, bookmark
  std::set<std::string, std::less<>> in_file;
  for (const MarkedBookmark& marked : text.Bookmarks()) {
    if (marked.name.starts_with('_')) continue;
    in_file.insert(marked.name);
    const auto it = wanted.find(marked.name);
    if (it != wanted.end() && it->second->start == marked.start && it->second->end == marked.end) {
      continue;
    }
    text.RemoveBookmark(marked.name);
    package.main_changed = true;
    if (it != wanted.end()) to_place.emplace_back(marked.id, it->second);
  }
  for (const BookmarkData& bookmark : bookmarks) {
    if (!in_file.contains(bookmark.name)) to_place.emplace_back("", &bookmark);
  }
  for (const auto& [id, bookmark] : to_place) {
    // A bookmark keeps its id unless another marker has it: another bookmark sharing it, or
    // one written again before.
    const std::string placed_id =
        id.empty() || text.BookmarkIdInUse(id) ? std::to_string(next_id++) : id;
    text.PlaceBookmark(placed_id, bookmark->name, bookmark->start, bookmark->end);
    package.main_changed = true;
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
  for (const MarkedBookmark& marked : package.main_text->Bookmarks()) {
    in_file.try_emplace(marked.name, marked.start, marked.end);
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

// Refuses a part whose XML text holds a character that XML cannot hold, wherever it came
// from (text or a value that the document held already and the parser let through): the
// writer gives a control character as a reference ("&#08;"), which no strict reader takes,
// and U+FFFE and U+FFFF as they are.
void check_serialized(const Package& package, std::string_view part, std::string_view xml) {
  if (const std::optional<char32_t> c = UnwritableInXml(xml)) {
    throw cannot_save(package.Where(part) + " holds " + code_point_name(*c) +
                      ", which a .docx document cannot hold");
  }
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

  host::memory::DocumentData data;  // all but the text, which goes into its store directly
  for (const MarkedBookmark& bookmark : package->main_text->Bookmarks()) {
    if (!bookmark.name.starts_with('_')) {
      data.bookmarks.push_back({bookmark.name, bookmark.start, bookmark.end});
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
        package->main_text->Replace(start, end, host::memory::DecodeUtf8(text));
        package->main_changed = true;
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
  package.main_text->Settle();
  const std::vector<BookmarkData> bookmarks = bookmarks_of(docx->memory());
  std::vector<VariableData> variables = variables_of(docx->memory());
  check_writable(package, bookmarks, variables);
  write_bookmarks(package, bookmarks);
  if (variables != package.saved_variables) {
    if (package.settings_part.empty()) create_settings_part(package);
    WriteDocVars(package.settings_xml, variables);
    package.settings_changed = true;
  }

  std::map<std::string, std::string> parts;
  if (package.main_changed) {
    parts[package.main_part] = SerializePart(package.main_xml, package.main_bytes.size());
  }
  if (package.settings_changed) parts[package.settings_part] = SerializePart(package.settings_xml);
  for (const auto& [part, xml] : package.bookkeeping) parts[part] = SerializePart(xml);
  for (const auto& [part, xml] : parts) check_serialized(package, part, xml);
  package.zip.Write(path.string(), parts);
  package.saved_variables = std::move(variables);
}

}  // namespace docx
