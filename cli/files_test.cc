// What `orvel run` does with the files it is given and writes: refused documents and saves
// say why and change nothing, saves keep the target's mode and write through links, a
// partner over the figures is left alone; and, with the real program in processes of its
// own, a run that needs no writable home, special files refused without waiting, a file-size
// limit, runs killed while saving and two runs saving one file at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/orvel.h"
#include "cli/orvel_testing.h"
#include "converter/messages.h"
#include "host/docx/docx_document.h"
#include "host/docx/docx_fixture.h"
#include "vb/error.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void Put(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// The names in a folder and the bytes of each regular file.
std::map<std::string, std::string> Listing(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    files[name] = entry.is_symlink()        ? "-> " + fs::read_symlink(entry.path()).string()
                  : entry.is_regular_file() ? Read(entry.path())
                                            : "(not a file)";
  }
  return files;
}

// A .docx whose only paragraph is `text` in one run, and what follows it in `more` (XML).
std::string DocxOf(const fs::path& folder, const std::string& name, const std::string& run_xml,
                   const std::string& more = "") {
  const fs::path path = folder / name;
  docx::testing::WriteZip(
      path, docx::testing::MinimalDocx("<w:p><w:r>" + run_xml + "</w:r></w:p>" + more));
  return path.string();
}

class OrvelFilesTest : public ::testing::Test {
 public:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orvel_files_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    folder_ = root_ / "documents";
    fs::create_directory(folder_);
    setenv("ORVEL_REGISTRY", (root_ / "registry.reg").c_str(), 1);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  Outcome Orvel(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    Console console{out, err, nullptr};
    const int status = RunOrvel(args, console, cli::testing::ProgramMachine());
    return {status, out.str(), err.str()};
  }

  std::string At(const std::string& name) const { return (folder_ / name).string(); }

  fs::path root_;    // the test's own folder, removed afterwards
  fs::path folder_;  // the documents, and nothing else
};

const std::string kFigures =
    R"({"text": "Pay !@# for 250.", "selection": {"start": 12, "end": 15}})";
const std::string kFiguresWords = "Pay  RS.  TWO HUNDRED FIFTY  ONLY for 250.";
// A parameter block whose unit text holds a line break (a w:br, U+000B in the text).
const std::string kBlockWithBreak = "<w:t>!@#Rs</w:t><w:br/><w:t>X,Paise,UPPER,!@# 250</w:t>";

TEST_F(OrvelFilesTest, RefusedDocumentsAndSavesSayWhyAndChangeNothing) {
  struct Case {
    const char* story;
    std::function<std::vector<std::string>(OrvelFilesTest&)> arrange;  // gives the arguments
    int status;
    std::string err;  // "DIR" stands for the documents' folder
  };
  const Case cases[] = {
      {"a number beyond a double",
       [](OrvelFilesTest& t) {
         Put(t.At("big.json"), R"({"text": "250", "selection": {"start": 0, "end": 1e400}})");
         return std::vector<std::string>{"run", t.At("big.json"), "--in-place"};
       },
       2, "orvel run: DIR/big.json: Invalid document: not JSON: number overflow parsing '1e400'\n"},
      {"a key given twice",
       [](OrvelFilesTest& t) {
         Put(t.At("twice.json"), R"({"text": "250", "selection": {"start": 0, "end": 3},)"
                                 R"( "selection": {"start": 1, "end": 2}})");
         return std::vector<std::string>{"run", t.At("twice.json"), "--in-place"};
       },
       2,
       "orvel run: DIR/twice.json: Invalid document: the document has the field \"selection\" "
       "twice\n"},
      {"a folder as the document",
       [](OrvelFilesTest& t) {
         fs::create_directory(t.At("folder.json"));
         return std::vector<std::string>{"run", t.At("folder.json"), "--in-place"};
       },
       2,
       "orvel run: DIR/folder.json: Path/File access error: DIR/folder.json: cannot read it: Is "
       "a directory\n"},
      {"a folder as the output",
       [](OrvelFilesTest& t) {
         Put(t.At("in.json"), kFigures);
         fs::create_directory(t.At("out.json"));
         return std::vector<std::string>{"run", t.At("in.json"), "--out", t.At("out.json")};
       },
       1,
       "orvel run: cannot save: Path/File access error: DIR/out.json: cannot write it: Is a "
       "directory\n"},
      {"an output in a folder that is not there",
       [](OrvelFilesTest& t) {
         Put(t.At("in.json"), kFigures);
         return std::vector<std::string>{"run", t.At("in.json"), "--out", t.At("none/out.json")};
       },
       1,
       "orvel run: cannot save: Path/File access error: DIR/none: cannot create a new file in the "
       "folder: No such file or directory\n"},
      {"a line break in the parameter block, in place",
       [](OrvelFilesTest& t) {
         const std::string file = DocxOf(t.folder_, "block.docx", kBlockWithBreak);
         return std::vector<std::string>{"run", file, "--select-text", "250", "--in-place"};
       },
       1,
       "orvel run: cannot save: Cannot save the document: the document variable \"UNIT1\" holds "
       "U+000B, which a .docx document cannot hold\n"},
      {"a line break in the parameter block, to a new file",
       [](OrvelFilesTest& t) {
         const std::string file = DocxOf(t.folder_, "block.docx", kBlockWithBreak);
         return std::vector<std::string>{"run", file,    "--select-text",
                                         "250", "--out", t.At("out.docx")};
       },
       1,
       "orvel run: cannot save: Cannot save the document: the document variable \"UNIT1\" holds "
       "U+000B, which a .docx document cannot hold\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    TearDown();
    SetUp();
    const std::vector<std::string> args = c.arrange(*this);
    const auto before = Listing(folder_);

    const Outcome outcome = Orvel(args);

    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, "");
    std::string err = c.err;
    for (std::size_t at; (at = err.find("DIR")) != std::string::npos;) {
      err.replace(at, 3, folder_.string());
    }
    EXPECT_EQ(outcome.err, err);
    EXPECT_EQ(Listing(folder_), before);
  }
}

TEST_F(OrvelFilesTest, SavesKeepTheModeAndWriteThroughLinks) {
  struct Case {
    const char* story;
    std::function<std::vector<std::string>(OrvelFilesTest&)> arrange;
    const char* saved;            // the regular file that holds the run's document
    std::set<std::string> names;  // the folder afterwards
    fs::perms mode;
  };
  const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write;
  const Case cases[] = {
      {".json in place keeps its mode",
       [rw](OrvelFilesTest& t) {
         Put(t.At("in.json"), kFigures);
         fs::permissions(t.At("in.json"), rw);
         return std::vector<std::string>{"run", t.At("in.json"), "--in-place"};
       },
       "in.json",
       {"in.json"},
       rw},
      {".json in place through a link",
       [rw](OrvelFilesTest& t) {
         fs::create_directory(t.At("real"));
         Put(t.At("real/in.json"), kFigures);
         fs::permissions(t.At("real/in.json"), rw);
         fs::create_symlink("real/in.json", t.At("link.json"));
         return std::vector<std::string>{"run", t.At("link.json"), "--in-place"};
       },
       "real/in.json",
       {"link.json", "real"},
       rw},
      {".json out through a link",
       [rw](OrvelFilesTest& t) {
         Put(t.At("in.json"), kFigures);
         Put(t.At("target.json"), "old");
         fs::permissions(t.At("target.json"), rw);
         fs::create_symlink("target.json", t.At("out.json"));
         return std::vector<std::string>{"run", t.At("in.json"), "--out", t.At("out.json")};
       },
       "target.json",
       {"in.json", "out.json", "target.json"},
       rw},
      {".docx in place through a link",
       [rw](OrvelFilesTest& t) {
         DocxOf(t.folder_, "real.docx", "<w:t>Pay !@# for 250.</w:t>");
         fs::permissions(t.At("real.docx"), rw);
         fs::create_symlink("real.docx", t.At("link.docx"));
         return std::vector<std::string>{"run", t.At("link.docx"), "--select-text", "250",
                                         "--in-place"};
       },
       "real.docx",
       {"link.docx", "real.docx"},
       rw},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    TearDown();
    SetUp();
    const std::vector<std::string> args = c.arrange(*this);

    const Outcome outcome = Orvel(args);

    ASSERT_EQ(outcome.status, 0) << outcome.err;
    std::set<std::string> names;
    for (const auto& [name, content] : Listing(folder_)) names.insert(name);
    EXPECT_EQ(names, c.names);
    const fs::path saved = folder_ / c.saved;
    EXPECT_FALSE(fs::is_symlink(saved));
    EXPECT_EQ(fs::status(saved).permissions(), c.mode);
    const std::string text = saved.extension() == ".json"
                                 ? nlohmann::json::parse(Read(saved))["text"].get<std::string>()
                                 : docx::LoadDocx(saved)->Data().text;
    EXPECT_EQ(text, kFiguresWords);
  }
}

TEST_F(OrvelFilesTest, APartnerOverTheFiguresIsLeftAloneAndTheRunSaysSo) {
  // The figures 250 are the base bookmark AMT; AMT_1 lies over them, AMT_2 elsewhere.
  Put(At("in.json"),
      R"({"text": "Amount 250, in words: ____.", "selection": {"start": 7, "end": 10},)"
      R"( "bookmarks": [{"name": "AMT", "start": 7, "end": 10},)"
      R"( {"name": "AMT_1", "start": 7, "end": 11}, {"name": "AMT_2", "start": 22, "end": 26}]})");

  const Outcome outcome = Orvel({"run", At("in.json"), "--out", At("out.json")});

  ASSERT_EQ(outcome.status, 3) << outcome.err;
  const std::string message = converter::PartnerOverlapsMessage("AMT_1", "AMT");
  EXPECT_EQ(outcome.err, "[orvel] " + message + "\norvel run: " + At("out.json") +
                             ": a partner bookmark was left as it was (the message above says "
                             "which)\n");
  const auto saved = nlohmann::json::parse(Read(At("out.json")));
  EXPECT_EQ(saved["text"], "Amount 250, in words:  RS.  TWO HUNDRED FIFTY  ONLY.");
  ASSERT_EQ(saved["messages"].size(), 1u);
  EXPECT_EQ(saved["messages"][0]["prompt"], message);
}

TEST_F(OrvelFilesTest, ABaseInATextBoxFillsPartnersInEveryStory) {
  // The figures 250 are the base bookmark AMT in a text box (both copies); its partners lie
  // in the main text, the page header and a footnote.
  const auto figures = [](const char* id) {
    return std::string("<w:p><w:bookmarkStart w:id=\"") + id +
           "\" w:name=\"AMT\"/><w:r><w:t>250</w:t></w:r><w:bookmarkEnd w:id=\"" + id + "\"/></w:p>";
  };
  const auto partner = [](const char* name, const char* id) {
    return std::string("<w:p><w:r><w:t xml:space=\"preserve\">In words: </w:t></w:r>") +
           "<w:bookmarkStart w:id=\"" + id + "\" w:name=\"" + name +
           "\"/><w:r><w:t>old</w:t></w:r><w:bookmarkEnd w:id=\"" + id + "\"/></w:p>";
  };
  const std::string body =
      "<w:p>" + docx::testing::TextBoxRun(figures("1"), figures("2")) + "</w:p>" +
      partner("AMT_MAIN", "3") +
      "<w:p><w:r><w:t>See</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>"
      "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdP1\"/></w:sectPr>";
  docx::testing::WriteZip(
      At("in.docx"),
      docx::testing::DocxWithParts(
          body, {{"header", "word/header1.xml", "header+xml",
                  docx::testing::PartXml("w:hdr", partner("AMT_HEAD", "4"))},
                 {"footnotes", "word/footnotes.xml", "footnotes+xml",
                  docx::testing::PartXml(
                      "w:footnotes",
                      "<w:footnote w:id=\"1\">" + partner("AMT_NOTE", "5") + "</w:footnote>")}}));

  const Outcome outcome =
      Orvel({"run", At("in.docx"), "--select-bookmark", "AMT", "--out", At("out.docx")});

  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(docx::testing::StrictReaderProblems(At("out.docx")), "");
  const docx::testing::BookmarkTexts texts = docx::testing::StrictReaderBookmarks(At("out.docx"));
  const std::vector<std::string> words = {" RS.  TWO HUNDRED FIFTY  ONLY"};
  EXPECT_EQ(texts.at("word/document.xml").at("AMT"), (std::vector<std::string>{"250", "250"}));
  EXPECT_EQ(texts.at("word/document.xml").at("AMT_MAIN"), words);
  EXPECT_EQ(texts.at("word/header1.xml").at("AMT_HEAD"), words);
  EXPECT_EQ(texts.at("word/footnotes.xml").at("AMT_NOTE"), words);
}

// --- The real program, in processes of its own ---

// A started `orvel`: its pid, and where its standard output and error go.
struct Started {
  pid_t pid;
  fs::path out, err;
};

// The result of a process that ended: its wait status and its two outputs.
struct Ended {
  int status;
  std::string out, err;
};

class OrvelProcessTest : public OrvelFilesTest {
 protected:
  // Starts the program with `args`, the environment changed by `env` ("NAME=value", or
  // "NAME" to remove it), under `wrapper` (a command to run it under, as prlimit).
  Started Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                const std::vector<std::string>& wrapper = {}) {
    static int count = 0;
    const fs::path out = root_ / ("out" + std::to_string(count));
    const fs::path err = root_ / ("err" + std::to_string(count++));
    std::vector<std::string> argv = wrapper;
    argv.push_back(program_);
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = ::fork();
    if (pid == 0) {
      for (const std::string& change : env) {
        const std::size_t equals = change.find('=');
        if (equals == std::string::npos) {
          ::unsetenv(change.c_str());
        } else {
          ::setenv(change.substr(0, equals).c_str(), change.substr(equals + 1).c_str(), 1);
        }
      }
      const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      ::dup2(out_fd, 1);
      ::dup2(err_fd, 2);
      std::vector<char*> raw;
      for (std::string& arg : argv) raw.push_back(arg.data());
      raw.push_back(nullptr);
      ::execvp(raw[0], raw.data());
      ::_exit(127);
    }
    return {pid, out, err};
  }
  static Ended Wait(const Started& started) {
    int status = 0;
    ::waitpid(started.pid, &status, 0);
    return {status, Read(started.out), Read(started.err)};
  }
  Ended RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                   const std::vector<std::string>& wrapper = {}) {
    return Wait(Start(args, env, wrapper));
  }
  // Links or copies orvel, regsvr32 and their libraries into the test's folder, which all may
  // reach (nobody may not reach the build tree), and runs that orvel from then on; gives the
  // folder of the copies.
  fs::path CopyProgramsForAll() {
    const fs::path programs = root_ / "programs";
    fs::create_directory(programs);
    for (const auto& entry : fs::directory_iterator(fs::path(program_).parent_path())) {
      const std::string name = entry.path().filename().string();
      if (name != "orvel" && name != "regsvr32" && !name.ends_with(".so") &&
          !name.ends_with(".dll")) {
        continue;
      }
      std::error_code linked;
      fs::create_hard_link(entry.path(), programs / name, linked);
      if (linked) fs::copy_file(entry.path(), programs / name);
    }
    program_ = (programs / "orvel").string();
    fs::permissions(root_, fs::perms::all);
    return programs;
  }
  // What runs a command as nobody: setpriv with nobody's ids.
  static std::vector<std::string> AsNobody() {
    return {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  }

  std::string program_ = ORVEL_PROGRAM;
};

// The exit code of an ended process, or 128 and the signal that ended it.
int ExitCode(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A run with no store (neither the machine's part nor the user's), a home folder that may
// not be written and no configuration folder named: as nobody (setpriv) when the tests run as root,
// so that the folder's mode counts.
TEST_F(OrvelProcessTest, ARunNeedsNoWritableHome) {
  const bool root = ::geteuid() == 0;
  std::vector<std::string> wrapper;
  if (root) {
    CopyProgramsForAll();
    fs::permissions(folder_, fs::perms::all);
    wrapper = AsNobody();
  }
  const fs::path home = root_ / "home";
  fs::create_directory(home);
  Put(At("in.json"), kFigures);
  fs::permissions(At("in.json"), fs::perms::all);
  fs::permissions(home, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);

  const Ended ended =
      RunProgram({"run", At("in.json")},
                 {"ORVEL_REGISTRY", "XDG_CONFIG_HOME", "HOME=" + home.string(),
                  "ORVEL_MACHINE_REGISTRY=" + (root_ / "machine" / "registry.reg").string(),
                  "LD_LIBRARY_PATH=" + fs::path(program_).parent_path().string()},
                 wrapper);

  fs::permissions(home, fs::perms::owner_all);
  EXPECT_EQ(ExitCode(ended.status), 0) << ended.err;
  EXPECT_EQ(ended.err, "");
  EXPECT_EQ(nlohmann::json::parse(ended.out)["text"], kFiguresWords);
  EXPECT_TRUE(fs::is_empty(home));
}

// "orvel profile set" by a user who may not change the machine's part of the store (as
// nobody when the tests run as root; a folder and file that may not be written otherwise):
// the message says that it needs the administrator, names the file and the command to run.
TEST_F(OrvelProcessTest, SettingTheProfileWithoutRightsAsksForTheAdministrator) {
  const bool root = ::geteuid() == 0;
  std::vector<std::string> wrapper;
  if (root) {
    CopyProgramsForAll();
    wrapper = AsNobody();
  }
  const fs::path home = root_ / "home";
  fs::create_directory(home);
  fs::permissions(home, fs::perms::all);
  // The machine's part as the package leaves it: holding the profile, readable by all,
  // written by root.
  const fs::path machine = root_ / "machine" / "registry.reg";
  fs::create_directory(machine.parent_path());
  ASSERT_EQ(
      ExitCode(RunProgram({"profile", "set", "7"}, {"ORVEL_REGISTRY=" + machine.string()}).status),
      0);
  const std::string machine_before = Read(machine);
  const auto read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(machine, read_only);
  fs::permissions(machine.parent_path(), read_only | fs::perms::owner_exec | fs::perms::group_exec |
                                             fs::perms::others_exec);

  const Ended ended = RunProgram({"profile", "set", "8"},
                                 {"ORVEL_REGISTRY", "XDG_CONFIG_HOME", "HOME=" + home.string(),
                                  "ORVEL_MACHINE_REGISTRY=" + machine.string(),
                                  "LD_LIBRARY_PATH=" + fs::path(program_).parent_path().string()},
                                 wrapper);

  fs::permissions(machine.parent_path(), fs::perms::owner_all);
  fs::permissions(machine, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_NE(ExitCode(ended.status), 0) << ended.err;
  EXPECT_EQ(ended.err,
            "orvel profile: setting the profile needs administrator rights: it is kept in the "
            "machine's part of the registry store, " +
                machine.string() +
                ", which only the administrator may change; run: sudo orvel profile set 8\n");
  EXPECT_EQ(ended.out, "");
  EXPECT_EQ(Read(machine), machine_before);
  EXPECT_FALSE(fs::exists(home / ".config"));
}

// A user's own registration, from a copy of the component files, can always be undone:
// once the copy is gone the run says where the registration is and the command that removes
// it; that command works though the file is gone, and the run then uses the machine's
// registration, which the user's had hidden. As nobody when the tests run as root; the
// machine's part is one that this user may not write.
TEST_F(OrvelProcessTest, AUsersRegistrationFromACopyCanBeUndoneAfterTheCopyIsGone) {
  const bool root = ::geteuid() == 0;
  const fs::path programs = CopyProgramsForAll();
  const std::string regsvr32 = (programs / "regsvr32").string();
  fs::permissions(folder_, fs::perms::all);
  std::vector<std::string> as_user = root ? AsNobody() : std::vector<std::string>{};
  as_user.push_back(regsvr32);
  const fs::path home = root_ / "home";
  fs::create_directory(home);
  fs::permissions(home, fs::perms::all);
  const fs::path machine = root_ / "machine" / "registry.reg";
  const std::vector<std::string> env = {"ORVEL_REGISTRY",
                                        "XDG_CONFIG_HOME",
                                        "DISPLAY",
                                        "WAYLAND_DISPLAY",
                                        "HOME=" + home.string(),
                                        "ORVEL_MACHINE_REGISTRY=" + machine.string(),
                                        "LD_LIBRARY_PATH=" + programs.string()};
  // The tool is run as the program, under the wrapper that sets the user.
  const auto tool = [&](const std::vector<std::string>& wrapper,
                        const std::vector<std::string>& args, std::vector<std::string> with) {
    with.insert(with.begin(), env.begin(), env.end());
    std::vector<std::string> rest(wrapper.end() - 1, wrapper.end());
    std::vector<std::string> head(wrapper.begin(), wrapper.end() - 1);
    const std::string saved = program_;
    program_ = rest.front();
    const Ended ended = RunProgram(args, with, head);
    program_ = saved;
    return ended;
  };

  // The machine's registration, by the administrator, of the component files in a folder
  // of their own; then the machine's part may no longer be written by this user.
  const fs::path installed = root_ / "installed";
  fs::create_directory(installed);
  for (const char* name : {"IND_WORDS.dll", "INTL_WORDS.dll", "OS_GUARD.dll"}) {
    fs::copy_file(programs / name, installed / name);
    const Ended registered =
        tool({regsvr32}, {(installed / name).string()}, {"HOME=" + (root_ / "admin").string()});
    ASSERT_EQ(ExitCode(registered.status), 0) << registered.err;
  }
  const auto read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read |
                         fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  fs::permissions(machine.parent_path(), read_only);
  const std::string machine_before = Read(machine);

  // The user registers a copy: it goes into the user's own part and hides the machine's.
  const fs::path copy = root_ / "copy";
  fs::create_directory(copy);
  fs::permissions(copy, fs::perms::all);
  fs::copy_file(programs / "IND_WORDS.dll", copy / "IND_WORDS.dll");
  const std::string copied = (copy / "IND_WORDS.dll").string();
  Ended ended = tool(as_user, {copied}, {});
  ASSERT_EQ(ExitCode(ended.status), 0) << ended.err;
  EXPECT_EQ(ended.err, "DllRegisterServer in \"" + copied + "\" succeeded.\n");
  const fs::path user_part = home / ".config" / "orvel" / "registry.reg";
  ASSERT_TRUE(fs::exists(user_part));

  // The copy is gone: the run tells where the registration is and what removes it.
  fs::remove(copy / "IND_WORDS.dll");
  Put(At("in.json"), kFigures);
  fs::permissions(At("in.json"), fs::perms::all);
  const std::vector<std::string> run = {"run", At("in.json"), "--verbose"};
  std::vector<std::string> orvel_as_user = root ? AsNobody() : std::vector<std::string>{};
  orvel_as_user.push_back(program_);
  ended = tool(orvel_as_user, run, {});
  EXPECT_NE(ExitCode(ended.status), 0);
  EXPECT_NE(ended.err.find(copied +
                           ": the file is not there; the class "
                           "PRJ_IND_WORDS.CL_IND_WORDS is registered with it in "
                           "registry store " +
                           user_part.string() + "; regsvr32 /u \"" + copied +
                           "\" removes that registration"),
            std::string::npos)
      << ended.err;

  // That command, as the user, though the file is gone.
  ended = tool(as_user, {"/u", copied}, {});
  EXPECT_EQ(ExitCode(ended.status), 0) << ended.err;
  EXPECT_EQ(ended.err, "\"" + copied +
                           "\" is not there; its registration was removed: "
                           "PRJ_IND_WORDS.CL_IND_WORDS.\n");

  // The run now uses the machine's registration; the machine's part is as it was.
  ended = tool(orvel_as_user, run, {});
  EXPECT_EQ(ExitCode(ended.status), 0) << ended.err;
  EXPECT_NE(ended.err.find("PRJ_IND_WORDS.CL_IND_WORDS is registered: " +
                           (installed / "IND_WORDS.dll").string()),
            std::string::npos)
      << ended.err;
  EXPECT_EQ(nlohmann::json::parse(ended.out)["text"], kFiguresWords);
  EXPECT_EQ(Read(machine), machine_before);

  // The machine's registration is the administrator's: the user's unregistration of it
  // says so in words and changes nothing.
  const std::string installed_file = (installed / "IND_WORDS.dll").string();
  ended = tool(as_user, {"/u", installed_file}, {});
  EXPECT_EQ(ExitCode(ended.status), 5) << ended.err;
  EXPECT_EQ(ended.err.rfind("DllUnregisterServer in \"" + installed_file +
                                "\" failed with code 0x80040201: Unregistering "
                                "PRJ_IND_WORDS.CL_IND_WORDS: registry store " +
                                machine.string() + ": cannot remove the key HKEY_CLASSES_ROOT\\",
                            0),
            0u)
      << ended.err;
  EXPECT_TRUE(ended.err.ends_with(
      ": access denied: the machine's part can be changed only by the administrator.\n"))
      << ended.err;
  EXPECT_EQ(Read(machine), machine_before);
  fs::permissions(machine.parent_path(), fs::perms::owner_all);
}

// A FIFO as a document or as the store: refused at once, though no process writes it.
TEST_F(OrvelProcessTest, SpecialFilesAreRefusedWithoutWaiting) {
  struct Case {
    const char* fifo;  // made under the documents' folder
    std::vector<std::string> args;
    std::vector<std::string> env;
    int status;
    std::string err;
  };
  // "DIR" stands for the documents' folder.
  const Case cases[] = {
      {"in.json",
       {"run", "DIR/in.json"},
       {},
       2,
       "orvel run: DIR/in.json: Path/File access error: DIR/in.json: cannot read it: not a "
       "regular file\n"},
      {"in.docx",
       {"run", "DIR/in.docx", "--out", "DIR/out.docx"},
       {},
       2,
       "orvel run: DIR/in.docx: Path/File access error: DIR/in.docx: cannot read it: not a "
       "regular file\n"},
      {"store.reg",
       {"run", "DIR/figures.json"},
       {"ORVEL_REGISTRY=DIR/store.reg"},
       1,
       "orvel run: DIR/figures.json: the run failed: error 75: registry store DIR/store.reg: "
       "cannot read it: not a regular file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fifo);
    TearDown();
    SetUp();
    Put(At("figures.json"), kFigures);
    ASSERT_EQ(::mkfifo(At(c.fifo).c_str(), 0600), 0);
    const auto before = Listing(folder_);
    const auto placed = [this](std::string text) {
      for (std::size_t at; (at = text.find("DIR")) != std::string::npos;) {
        text.replace(at, 3, folder_.string());
      }
      return text;
    };
    std::vector<std::string> args, env;
    for (const std::string& arg : c.args) args.push_back(placed(arg));
    for (const std::string& change : c.env) env.push_back(placed(change));

    const Ended ended = RunProgram(args, env, {"timeout", "20"});

    EXPECT_EQ(ExitCode(ended.status), c.status);
    EXPECT_EQ(ended.out, "");
    EXPECT_EQ(ended.err, placed(c.err));
    EXPECT_EQ(Listing(folder_), before);
  }
}

TEST_F(OrvelProcessTest, AFileSizeLimitFailsTheSaveAndTheProgramReportsIt) {
  const std::string file = DocxOf(folder_, "in.docx", "<w:t>Pay !@# for 250.</w:t>");
  const auto before = Listing(folder_);

  const Ended ended = RunProgram({"run", file, "--select-text", "250", "--out", At("out.docx")}, {},
                                 {"prlimit", "--fsize=200", "--"});

  EXPECT_EQ(ExitCode(ended.status), 1);
  EXPECT_EQ(ended.out, "");
  EXPECT_EQ(ended.err, "orvel run: cannot save: Path/File access error: " + At("out.docx") +
                           ": cannot write the new file: File too large\n");
  EXPECT_EQ(Listing(folder_), before);
}

// A large .docx filled in place by runs killed at times spread over a whole run: after each,
// the file is the old one or the filled one, whole, and the folder holds at most a file of
// the killed run's own naming, which the next run removes.
TEST_F(OrvelProcessTest, ARunKilledWhileSavingLeavesTheDocumentWhole) {
  std::string body = "<w:p><w:r><w:t>Pay !@# for 250.</w:t></w:r></w:p>";
  for (int i = 0; i < 20000; ++i) {
    body += "<w:p><w:r><w:t>Line " + std::to_string(i) + " of a long ledger.</w:t></w:r></w:p>";
  }
  const fs::path original = root_ / "original.docx";
  docx::testing::WriteZip(original, docx::testing::MinimalDocx(body));
  const std::string file = At("ledger.docx");
  const std::vector<std::string> args = {"run", file, "--select-text", "250", "--in-place"};
  const std::string filled_start = "Pay  RS.  TWO HUNDRED FIFTY  ONLY for 250.";

  // One whole run, to know how long a run takes.
  fs::copy_file(original, file);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(ExitCode(RunProgram(args).status), 0);
  const auto whole = std::chrono::steady_clock::now() - start;
  // The file as it was, or a whole package filled by the run (whose entries carry the time
  // of the run, so its bytes differ from run to run).
  const auto whole_or_filled = [&] {
    if (Read(file) == Read(original)) return true;
    try {
      return docx::LoadDocx(file)->Data().text.starts_with(filled_start) &&
             docx::testing::StrictReaderProblems(file).empty();
    } catch (const vb::Error& error) {
      ADD_FAILURE() << error.description();
      return false;
    }
  };

  std::mt19937 random(1218);
  int killed = 0;
  for (int round = 0; round < 16; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::copy_file(original, file, fs::copy_options::overwrite_existing);
    const Started started = Start(args);
    std::this_thread::sleep_for(whole * (random() % 1000) / 1000);
    ::kill(started.pid, SIGKILL);
    const Ended ended = Wait(started);
    killed += WIFSIGNALED(ended.status) ? 1 : 0;

    EXPECT_TRUE(whole_or_filled());
    for (const auto& [name, bytes] : Listing(folder_)) {
      if (name == "ledger.docx") continue;
      EXPECT_TRUE(name.starts_with(".ledger.docx.orvel-" + std::to_string(started.pid) + "-"))
          << name;
    }
    fs::copy_file(original, file, fs::copy_options::overwrite_existing);
    ASSERT_EQ(ExitCode(RunProgram(args).status), 0);
    EXPECT_EQ(Listing(folder_).size(), 1u);
    EXPECT_TRUE(whole_or_filled());
  }
  EXPECT_GT(killed, 0);
}

// Two processes each run over their own document and save to one target, many rounds,
// at the same time: every run succeeds, and the target is always one run's whole output.
TEST_F(OrvelProcessTest, TwoRunsSavingOneTargetAtOnceBothSucceedWhole) {
  Put(At("a.json"), R"({"text": "!@# 111", "selection": {"start": 4, "end": 7}})");
  Put(At("b.json"), R"({"text": "!@# 222", "selection": {"start": 4, "end": 7}})");
  const std::string target = At("target.json");
  const std::set<std::string> texts = {" RS.  ONE HUNDRED ELEVEN  ONLY 111",
                                       " RS.  TWO HUNDRED TWENTY TWO  ONLY 222"};
  int failed = 0;
  for (int round = 0; round < 25; ++round) {
    const Started a = Start({"run", At("a.json"), "--out", target});
    const Started b = Start({"run", At("b.json"), "--out", target});
    failed += ExitCode(Wait(a).status) != 0;
    failed += ExitCode(Wait(b).status) != 0;
    const auto saved = nlohmann::json::parse(Read(target));
    EXPECT_TRUE(texts.contains(saved["text"].get<std::string>())) << saved.dump();
  }
  EXPECT_EQ(failed, 0);
  std::set<std::string> names;
  for (const auto& [name, content] : Listing(folder_)) names.insert(name);
  EXPECT_EQ(names, (std::set<std::string>{"a.json", "b.json", "target.json"}));
}

}  // namespace
}  // namespace cli
