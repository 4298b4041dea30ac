// What a user of any command line expects of `orvel`: --version, a command that does not
// exist named as such, a missing file named as missing, a read-only file left alone with
// one line and status 1, and documents named with their extension in any letter case,
// macro-enabled documents and templates included, whose other parts stay byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/orvel_testing.h"
#include "host/docx/docx_document.h"
#include "host/docx/docx_fixture.h"
#include "host/memory/json_document.h"

namespace cli {
namespace {

namespace fs = std::filesystem;
using testing::Outcome;

constexpr char kFigures[] =
    R"({"text": "Pay !@# for 250.", "selection": {"start": 12, "end": 15}})";
constexpr char kFiguresWords[] = "Pay  RS.  TWO HUNDRED FIFTY  ONLY for 250.";

class ConventionsTest : public testing::OrvelFolderTest {};

TEST_F(ConventionsTest, VersionUnknownCommandsAndMissingFilesAreNamed) {
  const Outcome version = Orvel({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "orvel " ORVEL_VERSION "\n");
  EXPECT_EQ(version.err, "");

  const Outcome unknown = Orvel({"frob", "x.docx"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err,
            "orvel: frob: no such command (the commands: words, run, clear, profile, office; "
            "orvel --help tells more)\n");

  const std::string missing = (folder_ / "missing.docx").string();
  const std::vector<std::string> commands[] = {
      {"run", missing},
      {"run", missing, "--in-place"},
      {"run", (folder_ / "missing.odt").string(), "--out", (folder_ / "x.odt").string()},
      {"clear", missing},
  };
  for (const auto& args : commands) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const Outcome outcome = Orvel(args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "orvel " + args[0] + ": " + args[1] + ": no such file\n");
    EXPECT_FALSE(fs::exists(folder_ / "x.odt"));
  }
}

// As the word processor refuses to save over a read-only file: refused before anything is
// run, one line, status 1, the file as it was. The mode decides, so the administrator, whom
// the system would let write, is refused too.
TEST_F(ConventionsTest, AReadOnlyTargetIsRefusedAndLeftAsItWas) {
  struct Case {
    const char* story;
    std::vector<std::string> args;  // "DIR" stands for the test's folder
    const char* read_only;          // the file made read-only
    const char* line;               // standard error, after "orvel COMMAND: "
  };
  const Case cases[] = {
      {"a document run on in place",
       {"run", "DIR/in.json", "--in-place"},
       "in.json",
       "DIR/in.json: the file is read-only; nothing was written"},
      {"a document saved over by --out",
       {"run", "DIR/in.json", "--out", "DIR/out.json"},
       "out.json",
       "DIR/out.json: the file is read-only; nothing was written"},
      {"a document cleared",
       {"clear", "DIR/in.json"},
       "in.json",
       "DIR/in.json: the file is read-only; nothing was written"},
      {"a target of the office, refused before an office is started",
       {"run", "DIR/in.odt", "--out", "DIR/out.odt"},
       "out.odt",
       "DIR/out.odt: the file is read-only; nothing was written"},
      {"the registry store a profile is set in",
       {"profile", "set", "8"},
       "machine/registry.reg",
       "registry store DIR/machine/registry.reg: cannot write it: the file is read-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    const auto placed = [this](std::string text) {
      for (std::size_t at; (at = text.find("DIR")) != std::string::npos;) {
        text.replace(at, 3, folder_.string());
      }
      return text;
    };
    Write("in.json", kFigures);
    Write("in.odt", "(an office document)");
    Write("out.json", "old");
    Write("out.odt", "old");
    Write("machine/registry.reg", "Windows Registry Editor Version 5.00\n");
    const fs::path read_only = folder_ / c.read_only;
    const std::string before = docx::testing::ReadFile(read_only);
    ::chmod(read_only.c_str(), 0444);
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(placed(arg));

    const Outcome outcome = Orvel(args);

    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "orvel " + args[0] + ": " + placed(c.line) + "\n");
    EXPECT_EQ(docx::testing::ReadFile(read_only), before);
    ::chmod(read_only.c_str(), 0644);
  }
}

// The content type of each kind's main part, which the package keeps as it was.
struct Kind {
  const char* extension;
  const char* main_type;
  bool macros;
};
constexpr Kind kKinds[] = {
    {".DOCX", "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
     false},
    {".Docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
     false},
    {".docm", "application/vnd.ms-word.document.macroEnabled.main+xml", true},
    {".DOCM", "application/vnd.ms-word.document.macroEnabled.main+xml", true},
    {".dotx", "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml",
     false},
    {".dotm", "application/vnd.ms-word.template.macroEnabledTemplate.main+xml", true},
};

// A package of the kind, the figures behind a marker; with macros, a macro project part
// whose bytes are no XML at all.
void WriteKind(const fs::path& path, const Kind& kind) {
  auto entries = docx::testing::MinimalDocx("<w:p><w:r><w:t>Pay !@# for 250.</w:t></w:r></w:p>");
  const std::string docx_type =
      "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
  for (auto& [name, content] : entries) {
    if (name != "[Content_Types].xml") continue;
    content.replace(content.find(docx_type), docx_type.size(), kind.main_type);
    if (kind.macros) {
      content.insert(content.find("</Types>"),
                     "<Default Extension=\"bin\" "
                     "ContentType=\"application/vnd.ms-office.vbaProject\"/>");
    }
  }
  if (kind.macros) {
    entries.emplace_back("word/vbaProject.bin",
                         std::string("\xD0\xCF\x11\xE0\x00\x01macro\xFF", 12));
    entries.emplace_back(
        "word/_rels/document.xml.rels",
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rIdVba\" "
        "Type=\"http://schemas.microsoft.com/office/2006/relationships/vbaProject\" "
        "Target=\"vbaProject.bin\"/></Relationships>");
  }
  docx::testing::WriteZip(path, entries);
}

TEST_F(ConventionsTest, EveryKindOfWordPackageInAnyLetterCaseIsFilledAndKeptAsItWas) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.extension);
    const fs::path source = folder_ / (std::string("voucher") + kind.extension);
    WriteKind(source, kind);
    const auto before = docx::testing::ReadStoredZip(source);
    const fs::path out = folder_ / (std::string("out") + kind.extension);

    const Outcome outcome =
        Orvel({"run", source.string(), "--select-text", "250", "--out", out.string()});

    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(docx::LoadDocx(out)->Data().text, kFiguresWords);
    EXPECT_EQ(docx::testing::StrictReaderProblems(out), "");
    // Every part but the main one is stored as it was: the content types with the main
    // part's own, the macros byte for byte.
    const auto after = docx::testing::ReadStoredZip(out);
    for (const auto& [name, entry] : before) {
      SCOPED_TRACE(name);
      if (name == "word/document.xml") continue;
      ASSERT_EQ(after.count(name), 1u);
      EXPECT_EQ(after.at(name), entry);
    }
  }
  // A kind is saved as its own kind only.
  const fs::path docm = folder_ / "voucher.docm";
  const Outcome other = Orvel({"run", docm.string(), "--out", (folder_ / "x.docx").string()});
  EXPECT_EQ(other.status, 2);
  EXPECT_EQ(other.err, "orvel run: " + (folder_ / "x.docx").string() +
                           ": must be a .docm file like " + docm.string() + "\n");
  // .JSON too.
  const std::string json = Write("upper.JSON", kFigures);
  const Outcome upper = Orvel({"run", json});
  ASSERT_EQ(upper.status, 0) << upper.err;
  EXPECT_EQ(host::memory::ParseJsonDocument(upper.out)->Data().text, kFiguresWords);
}

}  // namespace
}  // namespace cli
