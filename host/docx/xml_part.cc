// Parsing and writing the XML parts, and the prefix of a namespace in a part.
#include "host/docx/xml_part.h"

#include <algorithm>
#include <cctype>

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
  check_parsed(where, document.load_buffer(bytes.data(), bytes.size(), kParseOptions), document,
               [&bytes] { return bytes; });
}

void ParsePartInPlace(std::string_view where, std::string& bytes, pugi::xml_document& document,
                      const std::function<std::string()>& original) {
  refuse_declarations(where, bytes);
  check_parsed(where, document.load_buffer_inplace(bytes.data(), bytes.size(), kParseOptions),
               document, original);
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

QualifiedNames::QualifiedNames(pugi::xml_node root, std::string_view uri, std::string_view fallback)
    : prefix_(fallback.empty() ? std::string() : std::string(fallback) + ":") {
  for (const pugi::xml_attribute attribute : root.attributes()) {
    const std::string_view attribute_name = attribute.name();
    if (attribute.value() != uri) continue;
    if (attribute_name == "xmlns") {
      prefix_.clear();
      return;
    }
    if (attribute_name.starts_with("xmlns:")) {
      prefix_ = std::string(attribute_name.substr(6)) + ":";
      return;
    }
  }
}

std::string QualifiedNames::operator()(std::string_view local) const {
  return prefix_ + std::string(local);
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
