// Parsing and writing the XML parts, and the prefix of a namespace in a part.
#include "host/docx/xml_part.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "host/memory/memory_errors.h"

namespace docx {
namespace {

using host::memory::invalid_document;

// Line and column (from 1) of a byte offset, counting columns in bytes.
std::string place_of(const std::string& bytes, std::ptrdiff_t offset) {
  const auto end = bytes.begin() +
                   std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(bytes.size()));
  const auto lines = std::count(bytes.begin(), end, '\n');
  const auto line_start = std::find(std::make_reverse_iterator(end), bytes.rend(), '\n').base();
  return "line " + std::to_string(lines + 1) + ", column " + std::to_string(end - line_start + 1);
}

// Refuses a part that declares a document type or an entity. Every "<!" is looked at: found
// by its "!", which a part holds far more rarely than "<".
void refuse_declarations(std::string_view where, const std::string& bytes) {
  for (std::size_t bang = bytes.find('!', 1); bang != std::string::npos;
       bang = bytes.find('!', bang + 1)) {
    if (bytes[bang - 1] != '<') continue;
    const std::size_t at = bang - 1;
    for (const std::string_view declaration : {"<!DOCTYPE", "<!ENTITY"}) {
      const std::string_view here = std::string_view(bytes).substr(at, declaration.size());
      const bool same = std::equal(
          here.begin(), here.end(), declaration.begin(), declaration.end(),
          [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
      if (same) {
        throw invalid_document(std::string(where) + " holds a " +
                               std::string(declaration.substr(2)) +
                               " declaration, which is refused");
      }
    }
  }
}

// Whether the parser reads the part as UTF-8, as it does unless a byte order mark or the
// zero bytes of a wider encoding come first, or the declaration names Latin-1.
bool read_as_utf8(std::string_view bytes) {
  const auto starts = [&](std::string_view prefix) { return bytes.starts_with(prefix); };
  using namespace std::string_view_literals;
  if (starts("\xEF\xBB\xBF")) return true;
  for (const std::string_view wide : {"\xFE\xFF"sv, "\xFF\xFE"sv, "\0\0"sv, "\0<"sv, "<\0"sv}) {
    if (starts(wide)) return false;
  }
  if (!starts("<?xml")) return true;
  const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
  const std::size_t encoding = declaration.find("encoding");
  if (encoding == std::string_view::npos) return true;
  const std::size_t quote = declaration.find_first_of("\"'", encoding);
  if (quote == std::string_view::npos) return true;
  const std::size_t close = declaration.find(declaration[quote], quote + 1);
  std::string name(declaration.substr(quote + 1, close - quote - 1));
  std::transform(name.begin(), name.end(), name.begin(), [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  return name != "latin1" && name != "iso-8859-1";
}

// The offset of the first byte that does not belong to a well-formed UTF-8 sequence (no
// overlong form, no surrogate, nothing past U+10FFFF), or npos.
std::size_t invalid_utf8_at(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Plain ASCII, the most of a part, eight bytes at a time.
    std::uint64_t word = 0;
    if (i + sizeof word <= bytes.size()) {
      std::memcpy(&word, bytes.data() + i, sizeof word);
      if ((word & 0x8080808080808080U) == 0) {
        i += sizeof word;
        continue;
      }
    }
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return i;
    }
    if (i + length > bytes.size() || byte(i + 1) < low || byte(i + 1) > high) return i;
    for (std::size_t k = 2; k < length; ++k) {
      if ((byte(i + k) & 0xC0) != 0x80) return i;
    }
    i += length;
  }
  return std::string_view::npos;
}

// Refuses a part read as UTF-8 that is not.
void refuse_invalid_utf8(std::string_view where, const std::string& bytes) {
  if (!read_as_utf8(bytes)) return;
  const std::size_t at = invalid_utf8_at(bytes);
  if (at != std::string_view::npos) {
    throw invalid_document(std::string(where) + " is not valid UTF-8 at " +
                           place_of(bytes, static_cast<std::ptrdiff_t>(at)));
  }
}

// Refuses a part whose elements nest deeper than kMaxNesting, walked without recursion.
void refuse_deep_nesting(std::string_view where, const pugi::xml_document& document) {
  std::size_t depth = 0;
  for (pugi::xml_node node = document.first_child(); node;) {
    if (node.first_child()) {
      node = node.first_child();
      if (++depth > kMaxNesting) {
        throw invalid_document(std::string(where) + " nests elements more than " +
                               std::to_string(kMaxNesting) + " deep, which is refused");
      }
      continue;
    }
    while (node && !node.next_sibling()) {
      node = node.parent();
      --depth;
    }
    if (node) node = node.next_sibling();
  }
}

// The parsed part is written back as UTF-8, and its declaration says so.
void declare_utf8(pugi::xml_document& document) {
  pugi::xml_node declaration = document.first_child();
  if (declaration.type() != pugi::node_declaration) return;
  pugi::xml_attribute encoding = declaration.attribute("encoding");
  std::string name = encoding.value();
  std::transform(name.begin(), name.end(), name.begin(), [](char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  });
  if (encoding && name != "UTF-8") encoding.set_value("UTF-8");
}

// What parsing drops of a part's bytes that writing would not give back as it was: the white
// space ahead of each node outside the root element and behind the last, and which elements
// with nothing inside were written with an end tag ("<w:rPr></w:rPr>") rather than as an
// empty-element tag. Read from the bytes before parsing, which in place changes them.
struct Layout {
  std::vector<std::string> prolog_space;  // ahead of each node up to the root element
  std::string trailing_space;
  std::vector<std::size_t> ended_empty;  // the offsets of their names in the bytes, ascending
};

constexpr std::string_view kSpace = " \t\r\n";

Layout read_layout(std::string_view bytes) {
  Layout layout;
  std::size_t at = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  for (;;) {
    const std::size_t node = std::min(bytes.find_first_not_of(kSpace, at), bytes.size());
    layout.prolog_space.emplace_back(bytes.substr(at, node - at));
    const std::string_view rest = bytes.substr(node);
    std::size_t close = std::string_view::npos;
    if (rest.starts_with("<?")) {
      close = rest.find("?>");
      if (close != std::string_view::npos) close += 2;
    } else if (rest.starts_with("<!--")) {
      close = rest.find("-->");
      if (close != std::string_view::npos) close += 3;
    }
    if (close == std::string_view::npos) break;
    at = node + close;
  }
  const std::size_t last = bytes.find_last_not_of(kSpace);
  if (last != std::string_view::npos) layout.trailing_space = bytes.substr(last + 1);
  // A start tag right in front of an end tag: found by the "></" between them, the tag's
  // "<" being the last one ahead (no attribute value holds one). A "<" of a comment or of
  // character data found so names no element and is passed over when the marks are set.
  for (std::size_t gap = bytes.find("></"); gap != std::string_view::npos;
       gap = bytes.find("></", gap + 3)) {
    if (gap > 0 && bytes[gap - 1] == '/') continue;  // an empty-element tag: "<a/></b>"
    const std::size_t open = bytes.rfind('<', gap);
    if (open == std::string_view::npos || open + 1 >= gap) continue;
    const char first = bytes[open + 1];
    if (first != '/' && first != '?' && first != '!') layout.ended_empty.push_back(open + 1);
  }
  return layout;
}

// Gives the parsed part what read_layout() found in its bytes, parsed in place at `base`:
// the white space as text nodes beside the root element, which the writer writes as they
// are, and an empty text node in each element that had an end tag, for which the writer
// writes one again. Nothing is marked in a part that the parser converted out of its bytes
// (from UTF-16, say), as its names do not lie in them.
void apply_layout(const Layout& layout, pugi::xml_document& document, const char* base,
                  std::size_t size) {
  std::size_t index = 0;
  std::vector<std::pair<pugi::xml_node, const std::string*>> spaces;
  for (pugi::xml_node child = document.first_child(); child; child = child.next_sibling()) {
    if (index == layout.prolog_space.size()) break;
    spaces.emplace_back(child, &layout.prolog_space[index++]);
    if (child.type() == pugi::node_element) break;
  }
  if (index == layout.prolog_space.size()) {
    for (const auto& [child, space] : spaces) {
      if (!space->empty())
        document.insert_child_before(pugi::node_pcdata, child).set_value(space->c_str());
    }
  }
  if (!layout.trailing_space.empty()) {
    document.append_child(pugi::node_pcdata).set_value(layout.trailing_space.c_str());
  }
  pugi::xml_node root = document.document_element();
  const auto offset_of = [base](pugi::xml_node node) {
    return static_cast<std::size_t>(node.name() - base);
  };
  if (layout.ended_empty.empty() || root.name() < base || root.name() >= base + size) return;
  auto next = layout.ended_empty.begin();
  for (pugi::xml_node node = root; node && next != layout.ended_empty.end();) {
    if (node.type() == pugi::node_element) {
      const std::size_t offset = offset_of(node);
      while (next != layout.ended_empty.end() && *next < offset) ++next;
      if (next != layout.ended_empty.end() && *next == offset) {
        if (!node.first_child()) node.append_child(pugi::node_pcdata);
        ++next;
      }
    }
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node != root && !node.next_sibling()) node = node.parent();
    if (node == root) break;
    node = node.next_sibling();
  }
}

// Raises the fault of a parse that failed, at its place in the part's bytes `original`.
void check_parsed(std::string_view where, const pugi::xml_parse_result& result,
                  const pugi::xml_document& document,
                  const std::function<std::string()>& original) {
  if (!result) {
    throw invalid_document(std::string(where) + " is not well-formed XML at " +
                           place_of(original(), result.offset) + ": " + result.description());
  }
  if (!document.document_element()) {
    throw invalid_document(std::string(where) + " has no root element");
  }
}

}  // namespace

void ParsePart(std::string_view where, const std::string& bytes, pugi::xml_document& document) {
  refuse_declarations(where, bytes);
  refuse_invalid_utf8(where, bytes);
  const bool utf8 = read_as_utf8(bytes);
  const Layout layout = utf8 ? read_layout(bytes) : Layout();
  // Parsed in a copy that the document owns, so that its names lie at known offsets.
  void* copy = pugi::get_memory_allocation_function()(bytes.size() + 1);
  if (!copy) throw std::bad_alloc();
  std::memcpy(copy, bytes.data(), bytes.size());
  check_parsed(where, document.load_buffer_inplace_own(copy, bytes.size(), kParseOptions), document,
               [&bytes] { return bytes; });
  refuse_deep_nesting(where, document);
  declare_utf8(document);
  if (utf8) apply_layout(layout, document, static_cast<const char*>(copy), bytes.size());
}

void ParsePartInPlace(std::string_view where, std::string& bytes, pugi::xml_document& document,
                      const std::function<std::string()>& original) {
  refuse_declarations(where, bytes);
  refuse_invalid_utf8(where, bytes);
  const bool utf8 = read_as_utf8(bytes);
  const Layout layout = utf8 ? read_layout(bytes) : Layout();
  check_parsed(where, document.load_buffer_inplace(bytes.data(), bytes.size(), kParseOptions),
               document, original);
  refuse_deep_nesting(where, document);
  declare_utf8(document);
  if (utf8) apply_layout(layout, document, bytes.data(), bytes.size());
}

std::string SerializePart(const pugi::xml_document& document, std::size_t expected_size) {
  struct StringWriter final : pugi::xml_writer {
    std::string text;
    void write(const void* data, std::size_t size) override {
      text.append(static_cast<const char*>(data), size);
    }
  } writer;
  // Room for a little more than the part had, as an edit usually adds a few words.
  writer.text.reserve(expected_size + expected_size / 16);
  document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return std::move(writer.text);
}

void WritePart(const pugi::xml_document& document,
               const std::function<void(std::string_view)>& sink) {
  struct SinkWriter final : pugi::xml_writer {
    const std::function<void(std::string_view)>* sink;
    void write(const void* data, std::size_t size) override {
      (*sink)(std::string_view(static_cast<const char*>(data), size));
    }
  } writer;
  writer.sink = &sink;
  document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
}

void UnwritableFinder::Feed(std::string_view piece) {
  if (found_ || piece.empty()) return;
  // What starts in the tail and runs into the piece: "&#NN;" is five bytes, U+FFFF three.
  constexpr std::size_t kLongest = 5;
  std::string seam = tail_;
  seam.append(piece.substr(0, kLongest - 1));
  found_ = UnwritableInXml(seam);
  if (!found_) found_ = UnwritableInXml(piece);
  if (piece.size() >= kLongest - 1) {
    tail_ = piece.substr(piece.size() - (kLongest - 1));
  } else {
    tail_ += piece;
    if (tail_.size() > kLongest - 1) tail_.erase(0, tail_.size() - (kLongest - 1));
  }
}

std::optional<char32_t> UnwritableInXml(std::string_view xml) {
  // The writer escapes every character below U+0020 as "&#" and two decimal digits.
  for (std::size_t at = xml.find("&#"); at != std::string_view::npos; at = xml.find("&#", at + 2)) {
    if (at + 4 >= xml.size() || xml[at + 4] != ';') continue;
    const char tens = xml[at + 2];
    const char ones = xml[at + 3];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') continue;
    const auto c = static_cast<char32_t>((tens - '0') * 10 + (ones - '0'));
    if (c < 0x20 && c != U'\t' && c != U'\n' && c != U'\r') return c;
  }
  for (std::size_t at = xml.find("\xEF\xBF"); at != std::string_view::npos;
       at = xml.find("\xEF\xBF", at + 2)) {
    if (at + 2 < xml.size() && (xml[at + 2] == '\xBE' || xml[at + 2] == '\xBF')) {
      return xml[at + 2] == '\xBE' ? 0xFFFE : 0xFFFF;
    }
  }
  return std::nullopt;
}

QualifiedNames::QualifiedNames(pugi::xml_node root, std::string_view uri, std::string_view fallback)
    : prefix_(fallback.empty() ? std::string() : std::string(fallback) + ":") {
  bool element_prefix_found = false;
  bool attribute_prefix_found = false;
  std::set<std::string, std::less<>> taken;
  for (const pugi::xml_attribute attribute : root.attributes()) {
    const std::string_view attribute_name = attribute.name();
    if (attribute_name.starts_with("xmlns:")) taken.insert(std::string(attribute_name.substr(6)));
    if (attribute.value() != uri) continue;
    if (attribute_name == "xmlns" && !element_prefix_found) {
      prefix_.clear();
      element_prefix_found = true;
    } else if (attribute_name.starts_with("xmlns:")) {
      const std::string prefix = std::string(attribute_name.substr(6)) + ":";
      if (!element_prefix_found) prefix_ = prefix;
      if (!attribute_prefix_found) attribute_prefix_ = prefix;
      element_prefix_found = attribute_prefix_found = true;
    }
  }
  if (attribute_prefix_found) return;
  if (!prefix_.empty()) {
    attribute_prefix_ = prefix_;
    return;
  }
  // Only the default namespace: a prefix of its own for the attributes written.
  std::string prefix = "w";
  for (int number = 1; taken.contains(prefix); ++number) prefix = "w" + std::to_string(number);
  if (root) root.append_attribute(("xmlns:" + prefix).c_str()) = std::string(uri).c_str();
  attribute_prefix_ = prefix + ":";
}

std::string QualifiedNames::operator()(std::string_view local) const {
  return prefix_ + std::string(local);
}

std::string QualifiedNames::Attribute(std::string_view local) const {
  return attribute_prefix_ + std::string(local);
}

pugi::xml_attribute QualifiedNames::Find(pugi::xml_node node, std::string_view local) const {
  pugi::xml_attribute attribute = node.attribute(Attribute(local).c_str());
  if (!attribute && prefix_.empty()) attribute = node.attribute(std::string(local).c_str());
  return attribute;
}

QualifiedNames WordNames(pugi::xml_node root) {
  for (const pugi::xml_attribute attribute : root.attributes()) {
    if (attribute.value() == kStrictWordNamespace) {
      return QualifiedNames(root, kStrictWordNamespace, "w");
    }
  }
  return QualifiedNames(root, kWordNamespace, "w");
}

}  // namespace docx
