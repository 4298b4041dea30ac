// Small .docx packages made by the tests themselves: zip files written with libzip from
// named entries, a minimal package around a body's XML, a package holding plain document
// data (its text split over runs of differing formatting), and ways to read a saved package
// back entry by entry.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/memory/memory_document.h"

namespace docx::testing {

using Entries = std::vector<std::pair<std::string, std::string>>;

// A fresh, empty folder for one test's files.
std::filesystem::path NewTestFolder();

// Writes a zip file holding `entries` in their order, each compressed.
void WriteZip(const std::filesystem::path& path, const Entries& entries);

// The namespace declarations the fixtures' main document and settings parts carry.
inline constexpr char kWordNamespaces[] =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// A main document part whose w:body holds `body`.
std::string DocumentXml(std::string_view body);
// A settings part whose w:settings holds `content`.
std::string SettingsXml(std::string_view content);

// The entries of a minimal .docx: content types, relationships and word/document.xml
// holding `body`; with `settings` (the content of w:settings) also word/settings.xml and
// its relationship.
Entries MinimalDocx(std::string_view body, const std::string* settings = nullptr);

// A part beside the main document that the main document relates, for the stories of a
// header, footer, notes or comments.
struct RelatedPart {
  std::string type;          // the relationship type's last segment: "header", "footnotes"
  std::string name;          // the entry: "word/header1.xml"
  std::string content_type;  // its content type's last segment: "header+xml"
  std::string xml;           // the whole part
};
// A part whose root `root` ("w:hdr", "w:footnotes") holds `content`, with the fixtures'
// namespaces.
std::string PartXml(std::string_view root, std::string_view content);
// The entries of a minimal .docx whose main document holds `body` (a w:sectPr of its own
// at its end when it brings one) and relates `parts` under the ids "rIdP1", "rIdP2", ...
// in their order.
Entries DocxWithParts(std::string_view body, const std::vector<RelatedPart>& parts);

// A run holding a text box as a word processor writes it, its DrawingML copy and its VML
// copy: `choice` and `fallback` are the paragraphs of each.
std::string TextBoxRun(std::string_view choice, std::string_view fallback);

// The text each bookmark covers in each XML part of a package, as the strict reader reads
// it: part name, then bookmark name, then one text per bookmark of that name (a text box's
// two copies give two). Text is the runs' text; a tab reads "\t", a break "\n", a
// paragraph end "\r", an optional hyphen U+00AD, a non-breaking one U+2011, a symbol
// "{sym}". With `odf`, the package is an OpenDocument one (content.xml and styles.xml).
using BookmarkTexts = std::map<std::string, std::map<std::string, std::vector<std::string>>>;
BookmarkTexts StrictReaderBookmarks(const std::filesystem::path& path, bool odf = false);

// The w:body content of a document holding `data`: paragraphs from its "\r", its text in
// runs of at most three characters that are bold and plain by turns, a tab for "\t", its
// bookmarks as markers; and the w:settings content holding its variables.
std::string BodyOf(const host::memory::DocumentData& data);
std::string SettingsOf(const host::memory::DocumentData& data);

// Every entry of a zip file: uncompressed, or as stored (compressed bytes, method, CRC).
std::map<std::string, std::string> ReadZip(const std::filesystem::path& path);
struct StoredEntry {
  std::string bytes;  // as stored in the file
  std::int32_t method = 0;
  std::uint32_t crc = 0;
  friend bool operator==(const StoredEntry&, const StoredEntry&) = default;
  friend void PrintTo(const StoredEntry& entry, std::ostream* out) {
    *out << "{method " << entry.method << ", crc " << entry.crc << ", " << entry.bytes.size()
         << " bytes stored}";
  }
};
std::map<std::string, StoredEntry> ReadStoredZip(const std::filesystem::path& path);

// Files that LoadDocx refuses, each with the end of its refusal's description (what follows
// the file's path), written to `path`: two entries of one name, a part that is not UTF-8,
// elements nested past the bound, an encrypted document, a Word 97-2003 document.
struct RefusedFile {
  const char* story;
  void (*make)(const std::filesystem::path& path);
  const char* description;
};
const std::vector<RefusedFile>& RefusedFiles();

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

// Sets the uncompressed size that a zip file's local header and central directory declare
// for `entry`.
void PatchDeclaredSize(const std::filesystem::path& path, std::string_view entry,
                       std::uint32_t size);

// What the strict reader (host/docx/strict_reader.py, lxml) says of every XML part of the
// package: empty when each is well-formed XML 1.0, else one line per part that is not.
std::string StrictReaderProblems(const std::filesystem::path& path);
// The document variables of the package's settings part, name and value, as the strict
// reader reads them.
std::vector<std::pair<std::string, std::string>> StrictReaderVariables(
    const std::filesystem::path& path);

}  // namespace docx::testing
