// Relationships, content types and document variables, read and written in place in their
// parsed parts, so that everything else in those parts stays as it was.
#include "host/docx/package_parts.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

#include "host/docx/xml_part.h"

namespace docx {
namespace {

constexpr char kRelationshipsNamespace[] =
    "http://schemas.openxmlformats.org/package/2006/relationships";

// The elements that come ahead of w:docVars in the settings (CT_Settings), up to w:compat.
const std::set<std::string_view, std::less<>> kAheadOfDocVars = {
    "writeProtection",
    "view",
    "zoom",
    "removePersonalInformation",
    "removeDateAndTime",
    "doNotDisplayPageBoundaries",
    "displayBackgroundShape",
    "printPostScriptOverText",
    "printFractionalCharacterWidth",
    "printFormsData",
    "embedTrueTypeFonts",
    "embedSystemFonts",
    "saveSubsetFonts",
    "saveFormsData",
    "mirrorMargins",
    "alignBordersAndEdges",
    "bordersDoNotSurroundHeader",
    "bordersDoNotSurroundFooter",
    "gutterAtTop",
    "hideSpellingErrors",
    "hideGrammaticalErrors",
    "activeWritingStyle",
    "proofState",
    "formsDesign",
    "attachedTemplate",
    "linkStyles",
    "stylePaneFormatFilter",
    "stylePaneSortMethod",
    "documentType",
    "mailMerge",
    "revisionView",
    "trackRevisions",
    "doNotTrackMoves",
    "doNotTrackFormatting",
    "documentProtection",
    "autoFormatOverride",
    "styleLockTheme",
    "styleLockQFSet",
    "defaultTabStop",
    "autoHyphenation",
    "consecutiveHyphenLimit",
    "hyphenationZone",
    "doNotHyphenateCaps",
    "showEnvelope",
    "summaryLength",
    "clickAndTypeStyle",
    "defaultTableStyle",
    "evenAndOddHeaders",
    "bookFoldRevPrinting",
    "bookFoldPrinting",
    "bookFoldPrintingSheets",
    "drawingGridHorizontalSpacing",
    "drawingGridVerticalSpacing",
    "displayHorizontalDrawingGridEvery",
    "displayVerticalDrawingGridEvery",
    "doNotUseMarginsForDrawingGridOrigin",
    "drawingGridHorizontalOrigin",
    "drawingGridVerticalOrigin",
    "doNotShadeFormData",
    "noPunctuationKerning",
    "characterSpacingControl",
    "printTwoOnOne",
    "strictFirstAndLastChars",
    "noLineBreaksAfter",
    "noLineBreaksBefore",
    "savePreviewPicture",
    "doNotValidateAgainstSchema",
    "saveInvalidXml",
    "ignoreMixedContent",
    "alwaysShowPlaceholderText",
    "doNotDemarcateInvalidXml",
    "saveXmlDataOnly",
    "useXSLTWhenSaving",
    "saveThroughXslt",
    "showXMLTags",
    "alwaysMergeEmptyNamespace",
    "updateFields",
    "hdrShapeDefaults",
    "footnotePr",
    "endnotePr",
    "compat"};

// The local part of an element or attribute name.
std::string_view local_name(std::string_view name) {
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The folder of a part, with its "/", or empty for a part at the top.
std::string_view folder_of(std::string_view part) {
  const auto slash = part.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : part.substr(0, slash + 1);
}

// %XX escapes decoded; one that is not two hexadecimal digits is kept as written.
std::string percent_decoded(std::string_view text) {
  const auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      decoded += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

// Whether a target begins with a URI scheme ("file:", "http:"): letters, digits, "+", "-"
// and "." from a letter up to a ":" ahead of any "/".
bool has_scheme(std::string_view target) {
  const std::size_t colon = target.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  if (!std::isalpha(static_cast<unsigned char>(target[0]))) return false;
  return std::all_of(
      target.begin(), target.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
      });
}

std::string qualified_like(pugi::xml_node root, std::string_view local) {
  const std::string_view name = root.name();
  const auto colon = name.find(':');
  return colon == std::string_view::npos
             ? std::string(local)
             : std::string(name.substr(0, colon + 1)) + std::string(local);
}

}  // namespace

std::string RelationshipsPartOf(std::string_view source) {
  const std::string_view folder = folder_of(source);
  return std::string(folder) + "_rels/" + std::string(source.substr(folder.size())) + ".rels";
}

std::optional<std::string> SourceOfRelationshipsPart(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  const std::string_view folder = slash == std::string_view::npos ? "" : name.substr(0, slash + 1);
  const std::string_view file = name.substr(folder.size());
  if (!(folder == "_rels/" || folder.ends_with("/_rels/")) || !file.ends_with(".rels")) {
    return std::nullopt;
  }
  return std::string(folder.substr(0, folder.size() - 6)) +
         std::string(file.substr(0, file.size() - 5));
}

std::vector<Relationship> RelationshipsOf(const pugi::xml_document& rels) {
  std::vector<Relationship> relationships;
  for (pugi::xml_node relationship : rels.document_element().children()) {
    if (local_name(relationship.name()) != "Relationship") continue;
    relationships.push_back(
        {relationship.attribute("Id").value(), relationship.attribute("Type").value(),
         relationship.attribute("Target").value(),
         std::string_view(relationship.attribute("TargetMode").value()) == "External"});
  }
  return relationships;
}

std::optional<Relationship> FindRelationship(const pugi::xml_document& rels,
                                             std::string_view type_name) {
  const std::string suffix = "/" + std::string(type_name);
  for (Relationship& relationship : RelationshipsOf(rels)) {
    if (relationship.type.ends_with(suffix)) return std::move(relationship);
  }
  return std::nullopt;
}

std::optional<std::string> ResolveTarget(std::string_view source, std::string_view target) {
  target = target.substr(0, target.find_first_of("#?"));
  if (has_scheme(target) || target.starts_with("//")) return std::nullopt;
  const std::string decoded = percent_decoded(target);
  const std::string path =
      decoded.starts_with('/') ? decoded.substr(1) : std::string(folder_of(source)) + decoded;
  std::vector<std::string> segments;
  for (std::size_t begin = 0; begin <= path.size();) {
    const auto slash = std::min(path.find('/', begin), path.size());
    const std::string segment = path.substr(begin, slash - begin);
    if (segment == "..") {
      if (segments.empty()) return std::nullopt;
      segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    begin = slash + 1;
  }
  std::string resolved;
  for (const std::string& segment : segments) {
    resolved += (resolved.empty() ? "" : "/") + segment;
  }
  return resolved;
}

void NewRelationshipsPart(pugi::xml_document& rels) {
  rels.reset();
  pugi::xml_node declaration = rels.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  declaration.append_attribute("standalone") = "yes";
  rels.append_child("Relationships").append_attribute("xmlns") = kRelationshipsNamespace;
}

void AddRelationship(pugi::xml_document& rels, std::string_view type, std::string_view target) {
  pugi::xml_node root = rels.document_element();
  std::set<std::string, std::less<>> ids;
  for (pugi::xml_node relationship : root.children()) {
    ids.insert(relationship.attribute("Id").value());
  }
  int number = 1;
  while (ids.contains("rId" + std::to_string(number))) ++number;
  pugi::xml_node relationship = root.append_child(qualified_like(root, "Relationship").c_str());
  relationship.append_attribute("Id") = ("rId" + std::to_string(number)).c_str();
  relationship.append_attribute("Type") = std::string(type).c_str();
  relationship.append_attribute("Target") = std::string(target).c_str();
}

void EnsureOverride(pugi::xml_document& types, std::string_view part,
                    std::string_view content_type) {
  pugi::xml_node root = types.document_element();
  const auto folded = [](std::string_view name) {
    std::string text(name);
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
      return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    return text;
  };
  const std::string part_name = folded("/" + std::string(part));
  for (pugi::xml_node entry : root.children()) {
    if (local_name(entry.name()) == "Override" &&
        folded(entry.attribute("PartName").value()) == part_name) {
      return;
    }
  }
  pugi::xml_node override_entry = root.append_child(qualified_like(root, "Override").c_str());
  override_entry.append_attribute("PartName") = ("/" + std::string(part)).c_str();
  override_entry.append_attribute("ContentType") = std::string(content_type).c_str();
}

void EnsureDefault(pugi::xml_document& types, std::string_view extension,
                   std::string_view content_type) {
  pugi::xml_node root = types.document_element();
  for (pugi::xml_node entry : root.children()) {
    if (local_name(entry.name()) == "Default" &&
        std::string_view(entry.attribute("Extension").value()) == extension) {
      return;
    }
  }
  // Defaults come ahead of the overrides.
  pugi::xml_node first_override;
  for (pugi::xml_node entry : root.children()) {
    if (local_name(entry.name()) == "Override") {
      first_override = entry;
      break;
    }
  }
  const std::string name = qualified_like(root, "Default");
  pugi::xml_node entry = first_override ? root.insert_child_before(name.c_str(), first_override)
                                        : root.append_child(name.c_str());
  entry.append_attribute("Extension") = std::string(extension).c_str();
  entry.append_attribute("ContentType") = std::string(content_type).c_str();
}

void NewSettingsPart(pugi::xml_document& settings, std::string_view word_namespace) {
  settings.reset();
  pugi::xml_node declaration = settings.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  declaration.append_attribute("standalone") = "yes";
  settings.append_child("w:settings").append_attribute("xmlns:w") =
      std::string(word_namespace).c_str();
}

std::vector<host::memory::VariableData> ReadDocVars(const pugi::xml_document& settings) {
  pugi::xml_node root = settings.document_element();
  const QualifiedNames w = WordNames(root);
  std::vector<host::memory::VariableData> variables;
  std::set<std::string, std::less<>> seen;
  for (pugi::xml_node variable : root.child(w("docVars").c_str()).children()) {
    if (!w.Is(variable, "docVar")) continue;
    std::string name = w.Find(variable, "name").value();
    if (name.empty() || !seen.insert(name).second) continue;
    variables.push_back({std::move(name), w.Find(variable, "val").value()});
  }
  return variables;
}

void WriteDocVars(pugi::xml_document& settings,
                  const std::vector<host::memory::VariableData>& variables) {
  pugi::xml_node root = settings.document_element();
  const QualifiedNames w = WordNames(root);
  const std::string docvars_name = w("docVars");
  pugi::xml_node docvars = root.child(docvars_name.c_str());
  if (variables.empty()) {
    root.remove_child(docvars);
    return;
  }
  if (!docvars) {
    pugi::xml_node last_ahead;
    for (pugi::xml_node child : root.children()) {
      if (kAheadOfDocVars.contains(w.Local(child))) last_ahead = child;
    }
    docvars = last_ahead ? root.insert_child_after(docvars_name.c_str(), last_ahead)
                         : root.prepend_child(docvars_name.c_str());
  }
  while (docvars.first_child()) docvars.remove_child(docvars.first_child());
  for (const host::memory::VariableData& variable : variables) {
    pugi::xml_node entry = docvars.append_child(w("docVar").c_str());
    entry.append_attribute(w.Attribute("name").c_str()) = variable.name.c_str();
    entry.append_attribute(w.Attribute("val").c_str()) = variable.value.c_str();
  }
}

}  // namespace docx
