// The test packages, written and read with libzip.
#include "host/docx/docx_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "host/memory/code_points.h"

namespace docx::testing {
namespace {

// Works on code points and escapes the four characters that matter in element text and in
// double-quoted attributes. The apostrophe passes through as it is, so the result must not go into
// a single-quoted attribute.
std::string escape(std::u32string_view text) {
  std::string out;
  for (const char32_t c : text) {
    switch (c) {
      case U'&':
        out += "&amp;";
        break;
      case U'<':
        out += "&lt;";
        break;
      case U'>':
        out += "&gt;";
        break;
      case U'"':
        out += "&quot;";
        break;
      default:
        out += host::memory::EncodeUtf8(std::u32string_view(&c, 1));
    }
  }
  return out;
}

// Decodes first so that both overloads share one table of escapes. Text such as a<b comes back as
// a&lt;b.
std::string escape(std::string_view text) { return escape(host::memory::DecodeUtf8(text)); }

// Reads four bytes, lowest first, as zip stores its numbers, whatever the byte order of the
// machine. The bytes 50 4B 03 04 give 0x04034b50. There is no bounds check here: the caller must
// make sure that at + 4 is within the string.
std::uint32_t read32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) {
    // The cast to unsigned char is needed where char is signed: a byte 0xFF would otherwise widen
    // to 0xFFFFFFFF and overwrite the bytes already gathered.
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

// The two-byte counterpart of read32, lowest byte first: 11 00 gives 17. The caller keeps at + 2
// within the string.
std::uint16_t read16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// Overwrites four bytes in place, lowest first, so the string keeps its length and the offsets
// after it stay right.
void write32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

// Opens read-only and throws instead of returning null. The caller owns the archive and ends it
// with zip_discard, as there is nothing to write back.
zip_t* open_zip(const std::filesystem::path& path) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!archive) throw std::runtime_error("cannot open zip " + path.string());
  return archive;
}

}  // namespace

// Gives each call a fresh, empty folder, named after the running test and a number that grows over
// the whole process. The folders share one root that is removed when the static is destroyed at
// exit, so a test need not clean up after itself.
std::filesystem::path NewTestFolder() {
  // The folders of one test program, in one folder of its own that goes when it ends.
  struct ProcessFolder {
    // The process id keeps test programs that run at the same time out of each other's folders.
    std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / ("orvel_docx_" + std::to_string(::getpid()));
    ~ProcessFolder() {
      // With an error code remove_all reports a failure instead of throwing, and an exception
      // leaving a destructor would end the program.
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const ProcessFolder root;
  // Atomic, so that calls from several threads still get different numbers; two calls in one test
  // differ by it alone.
  static std::atomic<int> counter{0};
  // Null when no test is running, as in code that runs before or between tests; the folder is then
  // named docx.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "docx";
  // Parameterised tests have slashes in their names. Left in, Suite/Case.Name/0 would become three
  // nested folders.
  std::replace(name.begin(), name.end(), '/', '_');
  const std::filesystem::path folder = root.path / (name + "_" + std::to_string(counter++));
  // A folder may be left from an earlier process that had the same id and was stopped before its
  // cleanup ran.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// Writes the entries in the order given and replaces a file already at the path. Failures are
// thrown, so a test does not go on with a package that was not written.
void WriteZip(const std::filesystem::path& path, const Entries& entries) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("cannot create zip " + path.string());
  for (const auto& [name, bytes] : entries) {
    // The last argument 0 means that libzip neither copies nor frees the bytes. It reads them only
    // in zip_close, so the entries must stay alive and unchanged until then.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    // Without the overwrite flag zip_file_add fails on a name the archive already has, so a
    // repeated name in the entries ends in the exception below.
    if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
      zip_discard(archive);
      throw std::runtime_error("cannot add " + name);
    }
  }
  // The file is written here and not while entries are added, so errors such as a full disk first
  // show in this result.
  if (zip_close(archive) != 0) throw std::runtime_error("cannot write zip " + path.string());
}

std::string DocumentXml(std::string_view body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document " +
         std::string(kWordNamespaces) + "><w:body>" + std::string(body) +
         "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>";
}

std::string SettingsXml(std::string_view content) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:settings " +
         std::string(kWordNamespaces) + ">" + std::string(content) + "</w:settings>";
}

// Builds the smallest package the tests use. Without settings it has no
// word/_rels/document.xml.rels, which is what lets write_with_document_rels add one of its own
// without a name clash.
Entries MinimalDocx(std::string_view body, const std::string* settings) {
  std::string types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/word/document.xml\" "
      "ContentType=\"application/"
      "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>";
  // A settings part needs three things that agree: this content type, a relationship from the main
  // document and the entry itself. The other two are added further down under the same condition.
  if (settings) {
    types +=
        "<Override PartName=\"/word/settings.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>";
  }
  types += "</Types>";
  const std::string package_rels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "officeDocument\" Target=\"word/document.xml\"/></Relationships>";
  // The order is relied on: the write_with_ helpers below replace entries 0, 1 and 2 by index, as
  // content types, package relationships and main document. New entries belong after these.
  Entries entries = {{"[Content_Types].xml", types},
                     {"_rels/.rels", package_rels},
                     {"word/document.xml", DocumentXml(body)}};
  if (settings) {
    // The target is relative to the folder of the main document, so settings.xml means
    // word/settings.xml.
    entries.emplace_back(
        "word/_rels/document.xml.rels",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings\" "
        "Target=\"settings.xml\"/></Relationships>");
    entries.emplace_back("word/settings.xml", SettingsXml(*settings));
  }
  return entries;
}

// Makes a part from its root element's prefixed name and its content, both inserted unescaped. The
// name must be bare, without attributes, since it is used for the closing tag too.
std::string PartXml(std::string_view root, std::string_view content) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<" + std::string(root) +
         " " + std::string(kWordNamespaces) + ">" + std::string(content) + "</" +
         std::string(root) + ">";
}

// Builds a package in which the main document is related to each of the given parts. One pass over
// the parts writes the content types and the relationships together, and a second adds the
// entries, so the three cannot fall out of step.
Entries DocxWithParts(std::string_view body, const std::vector<RelatedPart>& parts) {
  const std::string relationships =
      "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  std::string types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/word/document.xml\" "
      "ContentType=\"application/"
      "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>";
  std::string rels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // A part gives only the end of its content type, after the common wordprocessingml prefix; the
    // name is written with a leading slash, as content types require.
    types += "<Override PartName=\"/" + parts[i].name +
             "\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml." +
             parts[i].content_type + "\"/>";
    // Ids count from 1 in the order of the parts, so a body refers to the first one as rIdP1. The
    // target drops the name up to its first slash: word/header1.xml becomes header1.xml, relative
    // to word/. This fits parts that lie under word/.
    rels += "<Relationship Id=\"rIdP" + std::to_string(i + 1) + "\" Type=\"" + relationships +
            parts[i].type + "\" Target=\"" + parts[i].name.substr(parts[i].name.find('/') + 1) +
            "\"/>";
  }
  types += "</Types>";
  rels += "</Relationships>";
  const std::string package_rels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" +
      relationships + "officeDocument\" Target=\"word/document.xml\"/></Relationships>";
  // A body with a section of its own is wrapped without the one DocumentXml would append. The
  // search is plain text, so a w:sectPr inside a paragraph's properties counts as well, and such a
  // body must bring its final section itself.
  const bool own_section = body.find("<w:sectPr") != std::string_view::npos;
  Entries entries = {
      {"[Content_Types].xml", types},
      {"_rels/.rels", package_rels},
      {"word/document.xml", own_section
                                ? "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                  "<w:document " +
                                      std::string(kWordNamespaces) + "><w:body>" +
                                      std::string(body) + "</w:body></w:document>"
                                : DocumentXml(body)},
      {"word/_rels/document.xml.rels", rels}};
  for (const RelatedPart& part : parts) entries.emplace_back(part.name, part.xml);
  return entries;
}

// Writes one text box twice, as a DrawingML shape and as a VML fallback; a reader should take one
// of them. Separate contents let a test see which was read or changed. Both are inserted unescaped
// and should be block content such as paragraphs. The sizes match: 3600000 EMU at 12700 to the
// point is 283 points and 720000 is 56, both cut to whole points.
std::string TextBoxRun(std::string_view choice, std::string_view fallback) {
  return "<w:r><mc:AlternateContent "
         "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
         "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
         "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
         "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
         "xmlns:v=\"urn:schemas-microsoft-com:vml\"><mc:Choice Requires=\"wps\"><w:drawing>"
         "<wp:anchor behindDoc=\"0\" distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" "
         "simplePos=\"0\" locked=\"0\" layoutInCell=\"0\" allowOverlap=\"1\" relativeHeight=\"2\">"
         "<wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\"><wp:align>center"
         "</wp:align></wp:positionH><wp:positionV relativeFrom=\"line\"><wp:align>top</wp:align>"
         "</wp:positionV><wp:extent cx=\"3600000\" cy=\"720000\"/><wp:wrapSquare "
         "wrapText=\"bothSides\"/><wp:docPr id=\"1\" name=\"Box\"/><a:graphic><a:graphicData "
         "uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp>"
         "<wps:cNvSpPr txBox=\"1\"/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext "
         "cx=\"3600000\" cy=\"720000\"/></a:xfrm><a:prstGeom prst=\"rect\"/></wps:spPr><wps:txbx>"
         "<w:txbxContent>" +
         std::string(choice) +
         "</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic>"
         "</wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict><v:rect "
         "style=\"width:283pt;height:56pt\"><v:textbox><w:txbxContent>" +
         std::string(fallback) +
         "</w:txbxContent></v:textbox></v:rect></w:pict></mc:Fallback>"
         "</mc:AlternateContent></w:r>";
}

// Turns text and bookmarks into body markup that is split up on purpose: runs hold at most three
// characters and alternate between plain and bold. The text abcd, a carriage return and e give a
// plain abc, a bold d, a new paragraph and a plain e. Bookmark offsets are compared with positions
// in code points, not bytes.
std::string BodyOf(const host::memory::DocumentData& data) {
  const std::u32string text = host::memory::DecodeUtf8(data.text);
  std::string body = "<w:p>";
  std::u32string run;
  bool bold = false;
  int id = 0;
  // Writes the pending characters as one run. It has to be called before any other markup is
  // appended, or those characters would land behind it. With nothing pending it returns early, so
  // no empty run is written and the alternation does not move.
  const auto flush = [&] {
    if (run.empty()) return;
    body += bold ? "<w:r><w:rPr><w:b/></w:rPr>" : "<w:r>";
    // Without xml:space a reader may drop spaces at the ends of a run, and with runs this short a
    // space between words often falls there.
    body += "<w:t xml:space=\"preserve\">" + escape(run) + "</w:t></w:r>";
    run.clear();
    bold = !bold;
  };
  // Start and end markers are paired by id, so the ids are settled before the walk, numbered from
  // 0 in the order of the bookmarks.
  std::map<std::string, int> ids;
  for (const auto& bookmark : data.bookmarks) ids[bookmark.name] = id++;
  // Runs one step past the last character, since a bookmark may start or end at the very end of
  // the text.
  for (std::size_t position = 0; position <= text.size(); ++position) {
    const auto at = static_cast<std::int32_t>(position);
    // Ends ahead of starts, so that touching bookmarks do not nest.
    for (const auto& bookmark : data.bookmarks) {
      // An empty bookmark is left to the next loop; closed here, its end would come before its
      // start. For bookmarks 0 to 3 and 3 to 5, this loop closes the first at position 3 before
      // the next opens the second.
      if (bookmark.end == at && bookmark.start != at) {
        flush();
        body += "<w:bookmarkEnd w:id=\"" + std::to_string(ids[bookmark.name]) + "\"/>";
      }
    }
    for (const auto& bookmark : data.bookmarks) {
      if (bookmark.start != at) continue;
      flush();
      const std::string marker_id = std::to_string(ids[bookmark.name]);
      body +=
          "<w:bookmarkStart w:id=\"" + marker_id + "\" w:name=\"" + escape(bookmark.name) + "\"/>";
      // Closes an empty bookmark right behind its start, with no text between the two.
      if (bookmark.end == at) body += "<w:bookmarkEnd w:id=\"" + marker_id + "\"/>";
    }
    // At the end position there are only markers to write and no character to read.
    if (position == text.size()) break;
    const char32_t c = text[position];
    // A carriage return ends a paragraph. Markers at its position are already written, so they
    // stay in the paragraph it ends. A return at the end of the text leaves an empty last
    // paragraph.
    if (c == U'\r') {
      flush();
      body += "</w:p><w:p>";
    } else if (c == U'\t') {
      // A tab is an element and not text, so it gets a run of its own; that run is never bold and
      // does not change which format comes next.
      flush();
      body += "<w:r><w:tab/></w:r>";
    } else {
      run += c;
      if (run.size() == 3) flush();
    }
  }
  // One or two characters can still be pending, as the loop flushes at the third or before other
  // markup only.
  flush();
  return body + "</w:p>";
}

// Makes the content for SettingsXml, or for MinimalDocx, which calls it. The elements around the
// variables give a test something that must survive a change to them. The schema fixes the order,
// so w:docVars stands between w:compat and w:rsids.
std::string SettingsOf(const host::memory::DocumentData& data) {
  std::string content = "<w:zoom w:percent=\"100\"/><w:compat/>";
  // Without variables the element is left out altogether, not written empty.
  if (!data.variables.empty()) {
    content += "<w:docVars>";
    for (const auto& variable : data.variables) {
      content += "<w:docVar w:name=\"" + escape(variable.name) + "\" w:val=\"" +
                 escape(variable.value) + "\"/>";
    }
    content += "</w:docVars>";
  }
  return content + "<w:rsids><w:rsidRoot w:val=\"00A1B2C3\"/></w:rsids>";
}

namespace {

// Runs the strict reader in `mode` on the package; its standard output and whether it
// exited 0.
std::pair<std::string, bool> run_strict_reader(const char* mode,
                                               const std::filesystem::path& path) {
  // The single quotes keep a path with spaces in one piece. Error output is joined to standard
  // output, so a failing reader's message reaches the test that reports it.
  const std::string command = std::string(ORVEL_SYSTEM_PYTHON) + " '" + ORVEL_STRICT_READER + "' " +
                              mode + " '" + path.string() + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  // A reader that cannot be started looks to the callers like one that refused the file, with the
  // reason as its output.
  if (pipe == nullptr) return {"cannot start the strict reader", false};
  std::string output;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  // The output is read to its end before this point, so the reader is not cut off while writing.
  // pclose waits for it and gives 0 only when it exited normally with code 0.
  return {output, ::pclose(pipe) == 0};
}

}  // namespace

// An empty result means that the reader found nothing wrong. Output counts as a problem even when
// the exit code is 0, and a failure without output gets a text of its own, so that it cannot pass
// for success.
std::string StrictReaderProblems(const std::filesystem::path& path) {
  const auto [output, passed] = run_strict_reader("check", path);
  return passed && output.empty() ? std::string() : output.empty() ? "the reader failed" : output;
}

// Expects a JSON list of name and value pairs and keeps its order and any repeated names, which a
// map would lose.
std::vector<std::pair<std::string, std::string>> StrictReaderVariables(
    const std::filesystem::path& path) {
  const auto [output, passed] = run_strict_reader("docvars", path);
  std::vector<std::pair<std::string, std::string>> variables;
  if (!passed) {
    // Records a failure without stopping the test, which goes on with an empty list. Output that
    // is not the expected JSON throws instead.
    ADD_FAILURE() << "the strict reader refused " << path << ": " << output;
    return variables;
  }
  for (const auto& pair : nlohmann::json::parse(output)) {
    variables.emplace_back(pair.at(0).get<std::string>(), pair.at(1).get<std::string>());
  }
  return variables;
}

// Reads a JSON object of parts, each an object from bookmark name to a list of strings. The flag
// chooses only the reader's mode; the shape of the answer is the same for both. A refusal is
// recorded as a failure and gives an empty map.
BookmarkTexts StrictReaderBookmarks(const std::filesystem::path& path, bool odf) {
  const auto [output, passed] = run_strict_reader(odf ? "odf-bookmarks" : "bookmarks", path);
  BookmarkTexts texts;
  if (!passed) {
    ADD_FAILURE() << "the strict reader refused " << path << ": " << output;
    return texts;
  }
  const nlohmann::json parsed = nlohmann::json::parse(output);
  for (auto part = parsed.begin(); part != parsed.end(); ++part) {
    for (auto bookmark = part->begin(); bookmark != part->end(); ++bookmark) {
      texts[part.key()][bookmark.key()] = bookmark->get<std::vector<std::string>>();
    }
  }
  return texts;
}

// Returns the unpacked bytes by entry name. The map sorts the names and holds one value for each,
// so the order in the archive is lost, and of two entries with one name the later stays. An entry
// that cannot be opened appears with empty bytes.
std::map<std::string, std::string> ReadZip(const std::filesystem::path& path) {
  zip_t* archive = open_zip(path);
  std::map<std::string, std::string> entries;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    std::string bytes;
    char buffer[4096];
    zip_int64_t n = 0;
    while (file && (n = zip_fread(file, buffer, sizeof buffer)) > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    if (file) zip_fclose(file);
    entries[zip_get_name(archive, index, 0)] = bytes;
  }
  zip_discard(archive);
  return entries;
}

// Like ReadZip, but gives the bytes as they lie in the archive, with compression method and
// checksum. That lets a test tell an entry copied untouched from one that was unpacked and packed
// again with the same content.
std::map<std::string, StoredEntry> ReadStoredZip(const std::filesystem::path& path) {
  zip_t* archive = open_zip(path);
  std::map<std::string, StoredEntry> entries;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t st;
    zip_stat_index(archive, index, 0, &st);
    StoredEntry entry{{}, st.comp_method, st.crc};
    // This flag makes libzip hand over the compressed data without unpacking it.
    zip_file_t* file = zip_fopen_index(archive, index, ZIP_FL_COMPRESSED);
    char buffer[4096];
    zip_int64_t n = 0;
    while (file && (n = zip_fread(file, buffer, sizeof buffer)) > 0) {
      entry.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    if (file) zip_fclose(file);
    // The name belongs to the archive; the map's key is a copy, so it outlives the zip_discard
    // below.
    entries[st.name] = entry;
  }
  zip_discard(archive);
  return entries;
}

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, not
// an exception.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

// Replaces the whole content, so a shorter text leaves nothing of the old file behind.
void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Changes only the unpacked size that the package declares for one entry, in its local header and
// in the central directory. Data, packed size and checksum stay, so a test can make an entry that
// claims more or less than it unpacks to. If no entry has the name, the file is written back
// unchanged.
void PatchDeclaredSize(const std::filesystem::path& path, std::string_view entry,
                       std::uint32_t size) {
  std::string bytes = ReadFile(path);
  // Tries every offset instead of following the archive's structure. 46 is the fixed length of a
  // central directory entry, the longer of the two headers, so every fixed field read below is in
  // range. The sum stands on the left because bytes.size() - 46 would wrap round for a shorter
  // file.
  for (std::size_t at = 0; at + 46 <= bytes.size(); ++at) {
    const std::uint32_t signature = read32(bytes, at);
    if (signature == 0x04034b50) {  // local file header
      const std::uint16_t name_length = read16(bytes, at + 26);
      // The name follows the 30 fixed bytes of a local header; in a central directory entry it
      // follows 46. substr shortens a length that runs past the end, so a chance signature in
      // packed data reads nothing outside the string.
      if (std::string_view(bytes).substr(at + 30, name_length) == entry) {
        write32(bytes, at + 22, size);
      }
    } else if (signature == 0x02014b50) {  // central directory entry
      const std::uint16_t name_length = read16(bytes, at + 28);
      if (std::string_view(bytes).substr(at + 46, name_length) == entry) {
        write32(bytes, at + 24, size);
      }
    }
  }
  WriteFile(path, bytes);
}

namespace {

// A package whose main document is `document`.
void write_with_document(const std::filesystem::path& path, const std::string& document) {
  Entries entries = MinimalDocx("");
  // Takes a complete part, not a body, so a test can break any of it. Entry 2 is the main document
  // in MinimalDocx.
  entries[2].second = document;
  WriteZip(path, entries);
}

// A minimal package with one more entry.
void write_with_entry(const std::filesystem::path& path, const std::string& name,
                      const std::string& bytes) {
  // The new entry comes last and gets no content type of its own. Its name must differ from the
  // three already there, or WriteZip throws.
  Entries entries = MinimalDocx("<w:p/>");
  entries.emplace_back(name, bytes);
  WriteZip(path, entries);
}

// A relationships part holding one relationship of `type` (its last segment) to `target`.
std::string rels_with(std::string_view type, std::string_view target, bool external = false) {
  // The id is fixed at rId1, which the messages in RefusedFiles name. Type and target are inserted
  // unescaped.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships/" +
         std::string(type) + "\" Target=\"" + std::string(target) + "\"" +
         (external ? " TargetMode=\"External\"" : "") + "/></Relationships>";
}

// A minimal package whose main document has the relationships `rels`.
void write_with_document_rels(const std::filesystem::path& path, const std::string& rels) {
  write_with_entry(path, "word/_rels/document.xml.rels", rels);
}

// A minimal package whose package relationships are `rels`.
void write_with_package_rels(const std::filesystem::path& path, const std::string& rels) {
  Entries entries = MinimalDocx("<w:p/>");
  // Entry 1 holds the package relationships; word/document.xml stays in place whatever they point
  // at.
  entries[1].second = rels;
  WriteZip(path, entries);
}

// A minimal package whose content types are `types`, or that has none.
void write_with_types(const std::filesystem::path& path, const std::string* types) {
  Entries entries = MinimalDocx("<w:p/>");
  // Null removes the entry, while an empty string keeps it with no bytes. RefusedFiles expects a
  // different message for each.
  if (types) {
    entries[0].second = *types;
  } else {
    entries.erase(entries.begin());
  }
  WriteZip(path, entries);
}

// A minimal package with a symbolic link to /etc/passwd among its entries, as zip writes
// one: the link's target as its bytes, its Unix mode in the external attributes.
void write_with_link(const std::filesystem::path& path) {
  // WriteZip cannot set a mode, so the package is written first and then reopened to turn this
  // entry into a link.
  write_with_entry(path, "word/media/image1.png", "/etc/passwd");
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), 0, &error);
  if (!archive) throw std::runtime_error("cannot open zip " + path.string());
  const zip_int64_t index = zip_name_locate(archive, "word/media/image1.png", 0);
  // The Unix mode belongs in the upper half of the 32-bit attributes. S_IFLNK with 0777 is 0xA1FF,
  // which becomes 0xA1FF0000; the unsigned type keeps that shift from overflowing.
  const zip_uint32_t mode = S_IFLNK | 0777;
  // The order matters: a name that was not found stops before the cast of a negative index, and
  // zip_close comes last because it writes the new mode to the file.
  if (index < 0 ||
      zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       mode << 16) != 0 ||
      zip_close(archive) != 0) {
    throw std::runtime_error("cannot make a link in " + path.string());
  }
}

// The bytes of a compound file's start and a directory entry naming `stream`.
std::string compound_file(std::u16string_view stream) {
  std::string bytes = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  // Pads the start to 512 bytes, so the stream's name begins at offset 512. It is written as
  // UTF-16, low byte first, and padded to 1024 bytes in all; a name must therefore stay within 256
  // code units.
  bytes.resize(512, '\0');
  for (const char16_t c : stream) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  bytes.resize(1024, '\0');
  return bytes;
}

// Wraps one run in as many smart tags as asked. The result is well-formed at any depth, so only
// the nesting can be the ground for refusing it.
std::string nested(std::size_t depth) {
  std::string open;
  std::string close;
  for (std::size_t i = 0; i < depth; ++i) {
    open += "<w:smartTag w:element=\"x\">";
    close += "</w:smartTag>";
  }
  return "<w:p>" + open + "<w:r><w:t>deep</w:t></w:r>" + close + "</w:p>";
}

}  // namespace

// Each case has a description, a function that writes the file to a given path, and the message
// expected when it is refused. The functions capture nothing and run only when called. The list is
// built once, on the first call, so the reference stays valid for the rest of the program.
const std::vector<RefusedFile>& RefusedFiles() {
  static const std::vector<RefusedFile> files = {
      {"two entries named word/document.xml",
       [](const std::filesystem::path& path) {
         // libzip writes no second entry of a name: the second is renamed in the bytes.
         Entries entries = MinimalDocx("<w:p><w:r><w:t>first</w:t></w:r></w:p>");
         entries.emplace_back("word/document.xmZ",
                              DocumentXml("<w:p><w:r><w:t>last</w:t></w:r></w:p>"));
         WriteZip(path, entries);
         std::string bytes = ReadFile(path);
         // The name stands in the local header and again in the central directory, and both must
         // change. Searching again from the same offset finds the next one, because the patched
         // name no longer matches.
         for (std::size_t at = bytes.find("word/document.xmZ"); at != std::string::npos;
              at = bytes.find("word/document.xmZ", at)) {
           // Offset 16 is the last letter: word/ takes 0 to 4, document 5 to 12, the dot 13, and x
           // and m 14 and 15.
           bytes[at + 16] = 'l';
         }
         WriteFile(path, bytes);
       },
       " holds two entries named word/document.xml, which is refused as readers differ on which "
       "one counts"},
      {"two entries whose names differ in letter case only",
       [](const std::filesystem::path& path) {
         Entries entries = MinimalDocx("<w:p/>");
         // libzip compares names exactly when adding, so this one needs no renaming afterwards.
         // The message names the second entry, not the first.
         entries.emplace_back("Word/Document.xml", DocumentXml("<w:p/>"));
         WriteZip(path, entries);
       },
       " holds two entries named Word/Document.xml, which is refused as readers differ on which "
       "one counts"},
      {"a byte that is not UTF-8 in the main document",
       [](const std::filesystem::path& path) {
         // The byte is a UTF-8 continuation byte with no lead byte before it. The expected column
         // depends on kWordNamespaces and on DocumentXml: 12 characters of the opening tag, 148 of
         // namespaces, 9 to the end of the body tag and 18 of this text make 187, so the byte is
         // at 188. A change to any of them moves it.
         write_with_document(path, DocumentXml("<w:p><w:r><w:t>Rs \xA3 5</w:t></w:r></w:p>"));
       },
       ": part word/document.xml is not valid UTF-8 at line 2, column 188"},
      {"an overlong form in the settings",
       [](const std::filesystem::path& path) {
         // These two bytes would decode to a slash, which UTF-8 allows only as one byte. The
         // column again counts the namespaces: 12, 148 and 1 for the root tag, then 43 up to the
         // value, make 204, so it is 205.
         const std::string settings =
             "<w:docVars><w:docVar w:name=\"UNIT1\" w:val=\"\xC0\xAF\"/></w:docVars>";
         WriteZip(path, MinimalDocx("<w:p/>", &settings));
       },
       ": part word/settings.xml is not valid UTF-8 at line 2, column 205"},
      {"smart tags nested past the bound",
       [](const std::filesystem::path& path) {
         // Far beyond the bound of 1000, so the few elements around the tags make no difference to
         // the outcome.
         write_with_document(path, DocumentXml(nested(59400)));
       },
       ": part word/document.xml nests elements more than 1000 deep, which is refused"},
      {"an entry named ../../evil.xml",
       [](const std::filesystem::path& path) { write_with_entry(path, "../../evil.xml", "<x/>"); },
       " holds an entry named ../../evil.xml, which is refused as its name leads out of the "
       "package"},
      {"an entry named word/../../../evil2.xml",
       [](const std::filesystem::path& path) {
         // The first step up cancels word/ and the next two leave the package, so a check of how
         // the name begins would not catch it.
         write_with_entry(path, "word/../../../evil2.xml", "<x/>");
       },
       " holds an entry named word/../../../evil2.xml, which is refused as its name leads out of "
       "the package"},
      {"an entry named /etc/evil.xml",
       [](const std::filesystem::path& path) { write_with_entry(path, "/etc/evil.xml", "<x/>"); },
       " holds an entry named /etc/evil.xml, which is refused as its name is an absolute path"},
      {"an entry whose name holds a backslash",
       [](const std::filesystem::path& path) {
         // Even with backslashes read as separators this name would stay inside the package; it is
         // the backslash itself that is refused.
         write_with_entry(path, "word\\..\\evil.xml", "<x/>");
       },
       " holds an entry named word\\..\\evil.xml, which is refused as its name holds a "
       "backslash"},
      {"an entry whose name begins with a drive letter",
       [](const std::filesystem::path& path) { write_with_entry(path, "C:/evil.xml", "<x/>"); },
       " holds an entry named C:/evil.xml, which is refused as its name begins with a drive "
       "letter"},
      {"an entry whose name holds a line feed",
       [](const std::filesystem::path& path) { write_with_entry(path, "word/a\nb.xml", "<x/>"); },
       " holds an entry named word/a\\x0Ab.xml, which is refused as its name holds a control "
       "character"},
      {"a symbolic link", [](const std::filesystem::path& path) { write_with_link(path); },
       " holds an entry named word/media/image1.png, which is refused as it is a symbolic link"},
      {"a relationship whose target leads out of the package",
       [](const std::filesystem::path& path) {
         // Targets are resolved from word/, so one step up is still inside the package and the
         // second leaves it.
         write_with_document_rels(path, rels_with("image", "../../../etc/passwd"));
       },
       ": the relationship rId1 of part word/document.xml leads out of the package "
       "(../../../etc/passwd), which is refused"},
      {"a settings relationship whose target leads out of the package",
       [](const std::filesystem::path& path) {
         // Two steps up from word/ are just enough to leave the package, the smallest such case.
         write_with_document_rels(path, rels_with("settings", "../../settings.xml"));
       },
       ": the relationship rId1 of part word/document.xml leads out of the package "
       "(../../settings.xml), which is refused"},
      {"an internal relationship to a file: URI",
       [](const std::filesystem::path& path) {
         // No TargetMode is written, so the relationship counts as internal although its target is
         // a URI.
         write_with_document_rels(path, rels_with("image", "file:///etc/passwd"));
       },
       ": the relationship rId1 of part word/document.xml leads out of the package "
       "(file:///etc/passwd), which is refused"},
      {"a relationship to a part that is missing",
       [](const std::filesystem::path& path) {
         // Only the relationship is added, not the image. The message names the resolved part,
         // word/media/image1.png, not the target as written.
         write_with_document_rels(path, rels_with("image", "media/image1.png"));
       },
       ": the relationship rId1 of part word/document.xml points at part word/media/image1.png, "
       "which the package does not have"},
      {"a settings relationship to a part that is missing",
       [](const std::filesystem::path& path) {
         write_with_document_rels(path, rels_with("settings", "settings.xml"));
       },
       ": the relationship rId1 of part word/document.xml points at part word/settings.xml, "
       "which the package does not have"},
      {"a settings relationship to an external file",
       [](const std::filesystem::path& path) {
         // The last argument marks the target as external. The .invalid domain is reserved and
         // never resolves, so no real server can be reached.
         write_with_document_rels(
             path, rels_with("settings", "file://fileserver.invalid/shared/settings.xml", true));
       },
       " has its settings outside the package (file://fileserver.invalid/shared/settings.xml), "
       "which is refused"},
      {"an officeDocument relationship to an external file",
       [](const std::filesystem::path& path) {
         write_with_package_rels(path, rels_with("officeDocument", "file:///etc/evil.xml", true));
       },
       " has its main document outside the package (file:///etc/evil.xml), which is refused"},
      {"an officeDocument relationship that leads out of the package",
       [](const std::filesystem::path& path) {
         // Package relationships are resolved from the root, so here a single step up already
         // leaves the package.
         write_with_package_rels(path, rels_with("officeDocument", "../word/document.xml"));
       },
       ": the relationship rId1 of the package leads out of the package (../word/document.xml), "
       "which is refused"},
      {"an officeDocument relationship to a missing part beside word/document.xml",
       [](const std::filesystem::path& path) {
         // word/document.xml is still in the package, so the case also shows that a reader must
         // not fall back on the usual name.
         write_with_package_rels(path, rels_with("officeDocument", "word/main.xml"));
       },
       ": the relationship rId1 of the package points at part word/main.xml, which the package "
       "does not have"},
      {"no officeDocument relationship beside word/document.xml",
       [](const std::filesystem::path& path) {
         // The target is right but the type is not: the main document is found by the
         // relationship's type alone.
         write_with_package_rels(path, rels_with("core-properties", "word/document.xml"));
       },
       " has no main document"},
      {"no content types",
       [](const std::filesystem::path& path) { write_with_types(path, nullptr); },
       " has no [Content_Types].xml"},
      {"empty content types",
       [](const std::filesystem::path& path) {
         // The entry exists but has no bytes, which must give an XML error and not the message for
         // an absent part.
         const std::string empty;
         write_with_types(path, &empty);
       },
       ": part [Content_Types].xml is not well-formed XML at line 1, column 1: No document "
       "element found"},
      {"content types that are not well-formed",
       [](const std::filesystem::path& path) {
         const std::string types =
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"xml\" ContentType=\"application/xml\">";
         write_with_types(path, &types);
       },
       ": part [Content_Types].xml is not well-formed XML at line 1, column 131: Start-end tags "
       "mismatch"},
      {"an encrypted document",
       [](const std::filesystem::path& path) {
         // The file is no zip at all. It differs from the next case only in the stream's name,
         // which decides between the message on encryption and the one on the old format.
         WriteFile(path, compound_file(u"EncryptedPackage"));
       },
       " is an encrypted document: it can be filled only once it is saved without a password"},
      {"a Word 97-2003 document",
       [](const std::filesystem::path& path) { WriteFile(path, compound_file(u"WordDocument")); },
       " is not a Word 2007 or later document but an OLE compound file (a Word 97-2003 document, "
       "say)"},
  };
  return files;
}

}  // namespace docx::testing
