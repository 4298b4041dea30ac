// The XML parts of a package: parsed with the options that keep one-space text, the
// declaration, comments and processing instructions, refused when they declare a document
// type or an entity, are not the UTF-8 they are read as, or nest too deep, and written back
// as UTF-8 (the declaration saying so) without reformatting; and the names of the WordprocessingML
// elements under whatever prefix a part binds to that namespace.
#pragma once

#include <functional>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace docx {

// The parse options of every part. The text that is an element's first child is kept as the
// element's value (parse_embed_pcdata), not as a node of its own: a w:t costs one node, not
// two; child_value() and text() read and write it alike, and it is written back the same.
inline constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single |
                                          pugi::parse_declaration | pugi::parse_comments |
                                          pugi::parse_pi | pugi::parse_embed_pcdata;

// The deepest nesting of elements a part may have: far beyond what a word processor writes
// (tables nested in tables add three levels each), low enough that no walk of the part runs
// out of stack.
inline constexpr std::size_t kMaxNesting = 1000;

// What writing gives back as the part had it, beyond the nodes: the white space around the
// declaration and the other nodes outside the root element, and which elements with nothing
// inside were written with an end tag ("<w:rPr></w:rPr>") and which as an empty-element tag
// ("<w:b/>"); both kept as text nodes (white space beside the root, an empty text in such an
// element), which walks of the part pass over as they pass over any text outside w:t.
// Parses the bytes of a part into `document`. Raises invalid_document(), beginning with
// `where` (the file and the part), when the text holds a document type or an entity
// declaration (looked for in the raw text, before parsing), is read as UTF-8 (the parser's
// choice: unless a byte order mark or zero bytes say UTF-16 or UTF-32, or the declaration
// Latin-1) and is not valid UTF-8, is not well-formed XML (with its line and column), or
// nests elements deeper than kMaxNesting. A declaration of another encoding is made to say
// UTF-8, as the part is written back in it.
void ParsePart(std::string_view where, const std::string& bytes, pugi::xml_document& document);
// The same without a copy, for a large part: `document` is parsed in `bytes` themselves and
// points into them, so they must stay, unchanged, as long as it does. Parsing changes them;
// `original` gives the part's bytes again when a fault's line and column are to be named.
void ParsePartInPlace(std::string_view where, std::string& bytes, pugi::xml_document& document,
                      const std::function<std::string()>& original);

// The part's XML text, the declaration included, without indentation, written into one
// buffer that starts with room for `expected_size` bytes (the size the part had, say).
std::string SerializePart(const pugi::xml_document& document, std::size_t expected_size = 0);

// The same text given a piece at a time to `sink`, never held whole.
void WritePart(const pugi::xml_document& document,
               const std::function<void(std::string_view)>& sink);

// The first character that the XML text `xml`, as SerializePart() writes it, holds and XML
// cannot: a control character other than tab, line feed and carriage return (which the
// writer gives as a reference, "&#08;"), U+FFFE or U+FFFF. None when there is none.
std::optional<char32_t> UnwritableInXml(std::string_view xml);
// The same over a text given a piece at a time, a reference split between two pieces
// included.
class UnwritableFinder {
 public:
  void Feed(std::string_view piece);
  std::optional<char32_t> Found() const { return found_; }

 private:
  std::string tail_;  // the last bytes fed, which a reference or U+FFFE may run on from
  std::optional<char32_t> found_;
};

// Element and attribute names of one namespace in a part: elements under the prefix that
// the part's root binds to it (none for a default namespace), attributes under a prefix
// bound to it, as an attribute without a prefix is in no namespace. A root that binds the
// namespace only as its default is given a prefix for the attributes.
class QualifiedNames {
 public:
  // The prefix that `root` declares for `uri`; `fallback` when it declares none.
  QualifiedNames(pugi::xml_node root, std::string_view uri, std::string_view fallback);
  // The qualified name of an element's local name: "w:p" for "p".
  std::string operator()(std::string_view local) const;
  // The qualified name of an attribute: "w:val" for "val".
  std::string Attribute(std::string_view local) const;
  // The attribute `local` of `node`; in a part whose elements have no prefix, also one
  // written without a prefix.
  pugi::xml_attribute Find(pugi::xml_node node, std::string_view local) const;
  // The local name of `node` when it is in this namespace (under either prefix), else
  // empty. Inline, as walking a body asks it of every element.
  std::string_view Local(pugi::xml_node node) const {
    if (node.type() != pugi::node_element) return {};
    const char* name = node.name();
    std::string_view local = LocalUnder(name, prefix_);
    if (local.empty() && attribute_prefix_ != prefix_) local = LocalUnder(name, attribute_prefix_);
    return local;
  }
  bool Is(pugi::xml_node node, std::string_view local) const { return Local(node) == local; }

 private:
  // The rest of `name` behind `prefix`, when it holds no other prefix.
  static std::string_view LocalUnder(const char* name, const std::string& prefix) {
    if (std::char_traits<char>::compare(name, prefix.data(), prefix.size()) != 0) return {};
    const char* local = name + prefix.size();
    std::size_t length = 0;
    while (local[length] != '\0' && local[length] != ':') ++length;
    return local[length] == '\0' ? std::string_view(local, length) : std::string_view();
  }

  std::string prefix_;            // with its ":", or empty for the default namespace
  std::string attribute_prefix_;  // with its ":"
};

// The namespace of the main document, the settings and their elements (transitional and
// strict conformance).
inline constexpr std::string_view kWordNamespace =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr std::string_view kStrictWordNamespace =
    "http://purl.oclc.org/ooxml/wordprocessingml/main";

// The WordprocessingML names of a part whose root element is `root`.
QualifiedNames WordNames(pugi::xml_node root);

}  // namespace docx
