// The package's bookkeeping parts and the document settings: relationships (which part is
// the main document, which its settings), content types, and the document variables kept
// as w:docVars in the settings part.
#pragma once

#include <initializer_list>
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

// The entry name of the first part that a relationship of `rels` (the relationships part
// of `source`) points at, whose type ends in "/" and `type_name` ("officeDocument",
// "settings"); empty when there is none or it points outside the package.
std::string FindRelatedPart(const pugi::xml_document& rels, std::string_view source,
                            std::string_view type_name);

// The entry names of the parts that the relationships of `rels` (the relationships part of
// `source`) point at whose type ends in "/" and one of `type_names`, in the order of the
// relationships, each once; those pointing outside the package are left out.
std::vector<std::string> FindRelatedParts(const pugi::xml_document& rels, std::string_view source,
                                          std::initializer_list<std::string_view> type_names);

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
