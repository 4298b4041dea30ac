// Saving a file whole: what a save leaves in the folder, what it refuses, and what real
// processes see when a save is killed or two saves of one file run at once.
#include "files/save_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace files {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed with everything in it.
class SaveFileTest : public ::testing::Test {
 public:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orvel-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
  }

  std::string At(const std::string& name) const { return (dir_ / name).string(); }

  // The names in the folder.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  static std::string Content(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }
  static void Put(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }
  static mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
  }

  fs::path dir_;
};

const NewFile kBothKinds[] = {NewFile::kUnnamed, NewFile::kNamed};

const char* KindName(NewFile how) { return how == NewFile::kUnnamed ? "unnamed" : "named"; }

// Runs `body` in a child process and gives its wait status; the child ends with body's
// result as its exit code, 99 when it raised.
int InChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code = 99;
    try {
      code = body();
    } catch (...) {
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST_F(SaveFileTest, SavesReplaceTheFileTheirPathEndsAt) {
  struct Case {
    const char* story;
    std::function<void(SaveFileTest&)> arrange;  // makes the folder's files
    const char* save_as;                         // the path saved to
    const char* written;                         // the regular file that holds the content
    std::set<std::string> names;                 // the folder afterwards
    mode_t mode;
  };
  const mode_t mask = ::umask(022);
  const Case cases[] = {
      {"a new file gets the umask's mode", [](SaveFileTest&) {}, "doc", "doc", {"doc"}, 0644},
      {"an existing file keeps its mode",
       [](SaveFileTest& t) {
         Put(t.At("doc"), "old");
         ::chmod(t.At("doc").c_str(), 0600);
       },
       "doc",
       "doc",
       {"doc"},
       0600},
      {"a link is written through and stays",
       [](SaveFileTest& t) {
         Put(t.At("real"), "old");
         ::chmod(t.At("real").c_str(), 0640);
         fs::create_symlink("real", t.At("link"));
       },
       "link",
       "real",
       {"link", "real"},
       0640},
      {"a chain of links, one absolute, ends at the file",
       [](SaveFileTest& t) {
         fs::create_directory(t.At("sub"));
         Put(t.At("sub/real"), "old");
         fs::create_symlink(t.At("sub/real"), t.At("sub/middle"));
         fs::create_symlink("sub/middle", t.At("first"));
       },
       "first",
       "sub/real",
       {"first", "sub"},
       0644},
      {"a chain of relative links across folders, each read from its own folder",
       [](SaveFileTest& t) {
         fs::create_directory(t.At("a"));
         fs::create_directory(t.At("b"));
         Put(t.At("b/real"), "old");
         Put(t.At("a/real"), "another file of the same name, beside the first link");
         fs::create_symlink("../b/middle", t.At("a/first"));
         fs::create_symlink("real", t.At("b/middle"));
       },
       "a/first",
       "b/real",
       {"a", "b"},
       0644},
      {"a link to nothing creates the file it names",
       [](SaveFileTest& t) { fs::create_symlink("made", t.At("link")); },
       "link",
       "made",
       {"link", "made"},
       0644},
  };
  for (const NewFile how : kBothKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.story) + ", " + KindName(how));
      TearDown();
      SetUp();
      c.arrange(*this);
      SaveFile(At(c.save_as), "new content", how);
      EXPECT_EQ(Content(At(c.written)), "new content");
      EXPECT_EQ(Names(), c.names);
      EXPECT_EQ(ModeOf(At(c.written)), c.mode);
      if (std::string(c.save_as) != c.written) {
        EXPECT_TRUE(fs::is_symlink(At(c.save_as)));
      }
    }
  }
  ::umask(mask);
}

// The file replaced keeps its owner where this process may give it: as root, a file of
// nobody's stays nobody's; otherwise the owner is this process's and the group stays.
TEST_F(SaveFileTest, ASaveKeepsTheOwnerItMayGive) {
  const bool root = ::geteuid() == 0;
  const uid_t owner = root ? 65534 : ::geteuid();
  const gid_t group = root ? 65534 : ::getegid();
  for (const NewFile how : kBothKinds) {
    SCOPED_TRACE(KindName(how));
    Put(At("doc"), "old");
    ASSERT_EQ(::chown(At("doc").c_str(), owner, group), 0);
    SaveFile(At("doc"), "new", how);
    struct stat st {};
    ASSERT_EQ(::stat(At("doc").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_gid, group);
  }
}

TEST_F(SaveFileTest, RefusedSavesNameTheFailureAndLeaveAllAsItWas) {
  struct Case {
    const char* story;
    std::function<void(SaveFileTest&)> arrange;
    const char* save_as;
    int error_number;
    const char* message;  // what() after the folder's path
  };
  const Case cases[] = {
      {"a directory", [](SaveFileTest& t) { fs::create_directory(t.At("doc")); }, "doc", EISDIR,
       "/doc: cannot write it: Is a directory"},
      {"a FIFO, refused without waiting for a reader",
       [](SaveFileTest& t) { ::mkfifo(t.At("doc").c_str(), 0600); }, "doc", EINVAL,
       "/doc: cannot write it: not a regular file"},
      {"a link to a directory",
       [](SaveFileTest& t) {
         fs::create_directory(t.At("sub"));
         fs::create_symlink("sub", t.At("doc"));
       },
       "doc", EISDIR, "/doc: cannot write it: Is a directory"},
      {"a folder that is not there", [](SaveFileTest&) {}, "none/doc", ENOENT,
       "/none: cannot create a new file in the folder: No such file or directory"},
      {"a loop of links",
       [](SaveFileTest& t) {
         fs::create_symlink("b", t.At("a"));
         fs::create_symlink("a", t.At("b"));
       },
       "a", ELOOP, "/a: cannot follow its links: Too many levels of symbolic links"},
      // No write bit at all: refused to every process, the administrator's too.
      {"a read-only file",
       [](SaveFileTest& t) {
         Put(t.At("doc"), "old");
         ::chmod(t.At("doc").c_str(), 0444);
       },
       "doc", EACCES, "/doc: cannot write it: the file is read-only"},
      {"a link to a read-only file",
       [](SaveFileTest& t) {
         Put(t.At("real"), "old");
         ::chmod(t.At("real").c_str(), 0400);
         fs::create_symlink("real", t.At("doc"));
       },
       "doc", EACCES, "/doc: cannot write it: the file is read-only"},
  };
  for (const NewFile how : kBothKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.story) + ", " + KindName(how));
      TearDown();
      SetUp();
      c.arrange(*this);
      const std::set<std::string> before = Names();
      try {
        SaveFile(At(c.save_as), "new content", how);
        ADD_FAILURE() << "saved";
      } catch (const FileError& error) {
        EXPECT_EQ(error.error_number(), c.error_number);
        EXPECT_EQ(error.what(), dir_.string() + c.message);
      }
      EXPECT_EQ(Names(), before);
    }
  }
}

TEST_F(SaveFileTest, AWriterThatFailsLeavesTheOldFileAndNothingElse) {
  for (const NewFile how : kBothKinds) {
    SCOPED_TRACE(KindName(how));
    Put(At("doc"), "old");
    const auto half_then_fail = [&](int fd) {
      WriteAll(fd, "half of it", At("doc"));
      throw FileError(ENOSPC, At("doc"), "write the new file");
    };
    try {
      SaveFile(At("doc"), half_then_fail, how);
      ADD_FAILURE() << "saved";
    } catch (const FileError& error) {
      EXPECT_EQ(error.what(), At("doc") + ": cannot write the new file: No space left on device");
    }
    EXPECT_EQ(Content(At("doc")), "old");
    EXPECT_EQ(Names(), std::set<std::string>{"doc"});
  }
}

// The save in a child under a file-size limit smaller than the new file: the child is not
// killed, its save fails with EFBIG and the old file stays.
TEST_F(SaveFileTest, AFileSizeLimitFailsTheSaveInsteadOfEndingTheProcess) {
  for (const NewFile how : kBothKinds) {
    SCOPED_TRACE(KindName(how));
    Put(At("doc"), "old");
    const int status = InChild([&] {
      const rlimit limit{4096, 4096};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 98;
      try {
        SaveFile(At("doc"), std::string(100000, 'x'), how);
        return 1;
      } catch (const FileError& error) {
        const std::string expected = ": cannot write the new file: File too large";
        return error.error_number() == EFBIG && std::string(error.what()).ends_with(expected) ? 0
                                                                                              : 2;
      }
    });
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Content(At("doc")), "old");
    EXPECT_EQ(Names(), std::set<std::string>{"doc"});
  }
}

TEST_F(SaveFileTest, AFileItsModeDoesNotLetThisProcessWriteIsReadOnly) {
  // The folder is open to all, as a shared folder is, so the rename of a save would replace
  // the file all the same; its mode lets only its group write it. The save runs as its
  // owner, or as nobody (another user) when the suite runs as root: neither may write it.
  Put(At("doc"), "old");
  ::chmod(At("doc").c_str(), 0464);
  ::chmod(dir_.c_str(), 0777);
  const int status = InChild([&] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 98;
    if (!IsReadOnly(At("doc"))) return 3;
    try {
      SaveFile(At("doc"), "new");
      return 1;
    } catch (const FileError& error) {
      return error.what() == At("doc") + ": cannot write it: the file is read-only" ? 0 : 2;
    }
  });
  ::chmod(dir_.c_str(), 0700);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Content(At("doc")), "old");
}

TEST_F(SaveFileTest, AFolderThatMayNotBeWrittenIsNamedInTheError) {
  Put(At("doc"), "old");
  ::chmod(At("doc").c_str(), 0666);  // the file may be written; its folder may not
  // The refusal must come from the permissions, so the save runs as a user without rights
  // over the folder: this user, or nobody when the suite runs as root.
  ::chmod(dir_.c_str(), 0555);
  const int status = InChild([&] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 98;
    try {
      SaveFile(At("doc"), "new");
      return 1;
    } catch (const FileError& error) {
      return error.what() ==
                     dir_.string() + ": cannot create a new file in the folder: Permission denied"
                 ? 0
                 : 2;
    }
  });
  ::chmod(dir_.c_str(), 0700);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Content(At("doc")), "old");
}

TEST_F(SaveFileTest, ReadingTakesOnlyRegularFiles) {
  struct Case {
    const char* story;
    std::function<void(SaveFileTest&)> arrange;
    std::string path;  // under the folder, or absolute
    int error_number;  // 0: read
    const char* reason;
  };
  const Case cases[] = {
      {"a regular file", [](SaveFileTest& t) { Put(t.At("doc"), "content"); }, "doc", 0, ""},
      {"through a link",
       [](SaveFileTest& t) {
         Put(t.At("doc"), "content");
         fs::create_symlink("doc", t.At("link"));
       },
       "link", 0, ""},
      {"a missing file", [](SaveFileTest&) {}, "doc", ENOENT, "open it: No such file or directory"},
      {"a directory", [](SaveFileTest& t) { fs::create_directory(t.At("doc")); }, "doc", EISDIR,
       "read it: Is a directory"},
      {"a FIFO without a writer", [](SaveFileTest& t) { ::mkfifo(t.At("doc").c_str(), 0600); },
       "doc", EINVAL, "read it: not a regular file"},
      {"a device", [](SaveFileTest&) {}, "/dev/zero", EINVAL, "read it: not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    TearDown();
    SetUp();
    c.arrange(*this);
    const std::string path = c.path.front() == '/' ? c.path : At(c.path);
    // A read that waits would hang the suite: it runs in a child that an alarm ends.
    const int status = InChild([&] {
      ::alarm(10);
      try {
        return ReadRegularFile(path) == "content" && c.error_number == 0 ? 0 : 1;
      } catch (const FileError& error) {
        return error.error_number() == c.error_number &&
                       error.what() == path + ": cannot " + c.reason
                   ? 0
                   : 2;
      }
    });
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

// The pid of a process that has ended.
pid_t EndedPid() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

TEST_F(SaveFileTest, ASaveRemovesTheFilesThatEndedSavesLeft) {
  const std::string dead = std::to_string(EndedPid());
  const std::string alive = std::to_string(::getpid());
  const std::string left = ".doc.orvel-" + dead + "-abc123";
  const std::set<std::string> kept = {
      ".doc.orvel-" + alive + "-abc123",   // a save of a process that still runs
      ".doc.orvel-" + dead + "-abc12",     // not of our naming
      ".doc.orvel-" + dead + "x-abc123",   // nor this
      ".other.orvel-" + dead + "-abc123",  // beside another file
  };
  for (const std::string& name : kept) Put(At(name), "x");
  Put(At(left), "x");
  SaveFile(At("doc"), "new");
  std::set<std::string> expected = kept;
  expected.insert("doc");
  EXPECT_EQ(Names(), expected);
}

// A child that saves the target over and over, each time a file of one letter, until it is
// killed: what is in the folder after each kill is the target whole (the old file or one
// of the child's) and at most a named file of the child's, which the next save removes.
TEST_F(SaveFileTest, ASaveKilledAtAnyPointLeavesTheTargetWhole) {
  constexpr std::size_t kSize = 1 << 20;
  std::mt19937 random(20261218);
  for (const NewFile how : kBothKinds) {
    SCOPED_TRACE(KindName(how));
    Put(At("doc"), std::string(kSize, 'o'));
    for (int round = 0; round < 25; ++round) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        for (char letter = 'a';; letter = letter == 'z' ? 'a' : static_cast<char>(letter + 1)) {
          SaveFile(At("doc"), std::string(kSize, letter), how);
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      const std::string content = Content(At("doc"));
      ASSERT_EQ(content.size(), kSize) << "round " << round;
      ASSERT_EQ(content.find_first_not_of(content.front()), std::string::npos);
      for (const std::string& name : Names()) {
        if (name == "doc") continue;
        EXPECT_TRUE(name.starts_with(".doc.orvel-" + std::to_string(pid) + "-")) << name;
      }
      SaveFile(At("doc"), std::string(kSize, 'p'), how);
      EXPECT_EQ(Names(), std::set<std::string>{"doc"}) << "round " << round;
    }
  }
}

// The same at fixed points of the content's writing: an unnamed file leaves nothing at all.
TEST_F(SaveFileTest, ASaveKilledWhileWritingLeavesNothingUnnamed) {
  const std::size_t points[] = {0, 1, 65536};
  for (const NewFile how : kBothKinds) {
    for (const std::size_t point : points) {
      SCOPED_TRACE(std::string(KindName(how)) + " at byte " + std::to_string(point));
      Put(At("doc"), "old");
      const int status = InChild([&] {
        SaveFile(
            At("doc"),
            [&](int fd) {
              WriteAll(fd, std::string(point, 'n'), At("doc"));
              ::raise(SIGKILL);
            },
            how);
        return 0;
      });
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(Content(At("doc")), "old");
      if (how == NewFile::kUnnamed) {
        EXPECT_EQ(Names(), std::set<std::string>{"doc"});
      }
      SaveFile(At("doc"), "old");
      EXPECT_EQ(Names(), std::set<std::string>{"doc"});
    }
  }
}

// Two processes save one target at once, many rounds each, while this one reads it: every
// save succeeds, every read sees one whole file, and nothing is left over.
TEST_F(SaveFileTest, TwoSavesOfOneTargetAtOnceBothSucceedWhole) {
  constexpr int kRounds = 300;
  for (const NewFile how : kBothKinds) {
    SCOPED_TRACE(KindName(how));
    Put(At("doc"), std::string(50000, 'o'));
    std::vector<pid_t> savers;
    for (const char letter : {'a', 'b'}) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        try {
          for (int round = 0; round < kRounds; ++round) {
            SaveFile(At("doc"), std::string(50000 + static_cast<std::size_t>(round), letter), how);
          }
        } catch (...) {
          ::_exit(1);
        }
        ::_exit(0);
      }
      savers.push_back(pid);
    }
    int torn = 0;
    for (int reads = 0; reads < 500; ++reads) {
      const std::string content = Content(At("doc"));
      if (content.empty() || content.find_first_not_of(content.front()) != std::string::npos) {
        ++torn;
      }
    }
    for (const pid_t pid : savers) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(torn, 0);
    const std::string last = Content(At("doc"));
    EXPECT_EQ(last.size(), 50000u + kRounds - 1);
    EXPECT_EQ(Names(), std::set<std::string>{"doc"});
  }
}

}  // namespace
}  // namespace files
