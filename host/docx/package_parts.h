// The package's bookkeeping parts and the document settings: relationships (which part is
// the main document, which its settings), content types, and the document variables kept
// as w:docVars in the settings part.
#pragma once

#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "host/memory/memory_document.h"

namespace docx {

inline constexpr std::string_view kContentTypesPart = "[Content_Types].xml";
inline constexpr std::string_view kPackageRelationshipsPart = "_rels/.rels";
inline constexpr std::string_view kSettingsRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";
inline constexpr std::string_view kStrictSettingsRelationship =
    "http://purl.oclc.org/ooxml/officeDocument/relationships/settings";
inline constexpr std::string_view kSettingsContentType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml";

// The relationships part of the part `source` ("" for the package itself):
// "word/_rels/document.xml.rels" for "word/document.xml".
std::string RelationshipsPartOf(std::string_view source);
// The part whose relationships the entry `name` holds ("" for the package itself), or
// nothing when `name` is no relationships part (a ".rels" entry in a "_rels" folder).
std::optional<std::string> SourceOfRelationshipsPart(std::string_view name);

// One relationship of a relationships part, as written.
struct Relationship {
  std::string id;
  std::string type;
  std::string target;
  bool external = false;  // TargetMode="External": a resource outside the package
};
// The relationships of a relationships part, in their order.
std::vector<Relationship> RelationshipsOf(const pugi::xml_document& rels);
// The first relationship of `rels` whose type ends in "/" and `type_name`
// ("officeDocument", "settings"), if any.
std::optional<Relationship> FindRelationship(const pugi::xml_document& rels,
                                             std::string_view type_name);
// The entry name of the part that an internal relationship of the part `source` ("" for the
// package) with `target` points at: percent-escapes decoded, a fragment dropped, "." and
// ".." applied against the source's folder, a leading "/" meaning the package's root.
// Nothing when the target leads out of the package: past its root, or a URI of a scheme of
// its own ("file:", "http:").
std::optional<std::string> ResolveTarget(std::string_view source, std::string_view target);

// An empty relationships part, and one relationship of `type` to `target` (relative to
// the source part's folder) added under an id that the part does not use yet.
void NewRelationshipsPart(pugi::xml_document& rels);
void AddRelationship(pugi::xml_document& rels, std::string_view type, std::string_view target);

// Content types: the override for a part (its name without the leading "/") unless one is
// there (part names compared regardless of ASCII letter case), and the default for an
// extension unless one is there.
void EnsureOverride(pugi::xml_document& types, std::string_view part,
                    std::string_view content_type);
void EnsureDefault(pugi::xml_document& types, std::string_view extension,
                   std::string_view content_type);

// A settings part holding nothing, in the WordprocessingML namespace `word_namespace`
// (transitional or strict).
void NewSettingsPart(pugi::xml_document& settings, std::string_view word_namespace);
// The document variables of a settings part, in their order; a variable without a name or
// with a name met before is left out.
std::vector<host::memory::VariableData> ReadDocVars(const pugi::xml_document& settings);
// Writes `variables` as the settings' w:docVars, in their order, at its place in the
// settings sequence (behind w:compat and everything before it, ahead of w:rsids); with no
// variables the element goes.
void WriteDocVars(pugi::xml_document& settings,
                  const std::vector<host::memory::VariableData>& variables);

}  // namespace docx
