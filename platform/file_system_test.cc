// One contract for the platform's files, run against the machine's own files (in a fresh
// temporary folder) and against the files in memory; then what only the stand-in models.
#include "platform/file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "platform/memory_file_system.h"
#include "vb/error.h"
#include "vb/error_testing.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Prepares files for one implementation and reads them back, outside the interface.
class Machine {
 public:
  virtual ~Machine() = default;
  virtual FileSystem& files() = 0;
  // A folder that exists and is empty, without a final separator.
  virtual std::string root() const = 0;
  virtual void MakeFolder(const std::string& path) = 0;
  virtual void MakeFile(const std::string& path, const std::string& content) = 0;
  virtual void MakeReadOnly(const std::string& path) = 0;
  // Another program keeps the file open until the machine goes.
  virtual void KeepOpen(const std::string& path) = 0;
  virtual std::optional<std::string> Content(const std::string& path) const = 0;
  // The name of the user who owns the folders the machine makes.
  virtual std::string Owner() const = 0;
};

class PosixMachine final : public Machine {
 public:
  PosixMachine() : files_(NewPosixFileSystem()) {
    std::string root = (fs::temp_directory_path() / "orvel-files-XXXXXX").string();
    root_ = ::mkdtemp(root.data());
  }
  ~PosixMachine() override {
    for (const int fd : open_) ::close(fd);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  FileSystem& files() override { return *files_; }
  std::string root() const override { return root_; }
  void MakeFolder(const std::string& path) override { fs::create_directories(path); }
  void MakeFile(const std::string& path, const std::string& content) override {
    std::ofstream(path, std::ios::binary) << content;
  }
  void MakeReadOnly(const std::string& path) override { ::chmod(path.c_str(), 0444); }
  void KeepOpen(const std::string& path) override {
    open_.push_back(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  }
  std::optional<std::string> Content(const std::string& path) const override {
    std::ifstream in(path, std::ios::binary);
    if (!in || fs::is_directory(path)) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string Owner() const override {
    struct stat st {};
    ::stat(root_.c_str(), &st);
    return ::getpwuid(st.st_uid)->pw_name;
  }

 private:
  std::unique_ptr<FileSystem> files_;
  std::string root_;
  std::vector<int> open_;
};

class MemoryMachine final : public Machine {
 public:
  MemoryMachine() { files_.AddFolder(root()); }
  FileSystem& files() override { return files_; }
  std::string root() const override { return "/srv/machine"; }
  void MakeFolder(const std::string& path) override { files_.AddFolder(path); }
  void MakeFile(const std::string& path, const std::string& content) override {
    files_.AddFile(path, content);
  }
  void MakeReadOnly(const std::string& path) override { files_.SetReadOnly(path, true); }
  void KeepOpen(const std::string& path) override {
    files_.HoldOpen(path, MemoryFileSystem::kForever);
  }
  std::optional<std::string> Content(const std::string& path) const override {
    return files_.Content(path);
  }
  std::string Owner() const override { return "root"; }

 private:
  MemoryFileSystem files_;
};

struct Implementation {
  std::string name;
  std::function<std::unique_ptr<Machine>()> make;
};
void PrintTo(const Implementation& implementation, std::ostream* out) {
  *out << implementation.name;
}

class FileSystemContract : public ::testing::TestWithParam<Implementation> {
 protected:
  void SetUp() override {
    machine_ = GetParam().make();
    fso_ = machine_->files().CreateFileSystemObject();
  }
  std::string At(const std::string& name) const { return machine_->root() + "/" + name; }

  std::unique_ptr<Machine> machine_;
  std::unique_ptr<FileSystemObject> fso_;
};

using vb::testing::RaisesError;

TEST_P(FileSystemContract, ExistenceTellsFilesFromFolders) {
  machine_->MakeFolder(At("Startup"));
  machine_->MakeFile(At("Startup/KEO_WRDI_NEW.DOT"), "template");
  // A folder whose name holds a backslash, as a Linux folder's name may.
  machine_->MakeFolder(At("my\\office"));
  machine_->MakeFile(At("my\\office/KEO_WRDI_NEW.DOT"), "template");
  struct Case {
    std::string path;
    bool folder;
    bool file;
  };
  const Case cases[] = {
      {At("Startup"), true, false},
      {At("Startup/"), true, false},
      {At("Startup\\"), false, false},
      {At("Startup/KEO_WRDI_NEW.DOT"), false, true},
      {At("Startup\\KEO_WRDI_NEW.DOT"), false, false},
      {At("my\\office"), true, false},
      {At("my\\office/KEO_WRDI_NEW.DOT"), false, true},
      {At("my/office"), false, false},
      {At("Startup/KEO_WRDI_NEW.dot"), false, false},
      {At("Missing"), false, false},
      {At("Missing/KEO_WRDI_NEW.DOT"), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.path + "]");
    EXPECT_EQ(fso_->FolderExists(c.path), c.folder);
    EXPECT_EQ(fso_->FileExists(c.path), c.file);
  }
}

TEST_P(FileSystemContract, GetFileOfMissingFileFails) {
  machine_->MakeFolder(At("Startup"));
  for (const std::string& path : {At("Startup/KEO_WRDI_NEW.DOT"), At("Startup")}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(RaisesError([&] { fso_->GetFile(path); }, 53, "File not found"));
  }
}

TEST_P(FileSystemContract, DeleteRemovesTheFileThenFindsItGone) {
  machine_->MakeFile(At("KEO_WRDI_NEW.DOT"), "template");
  const auto file = fso_->GetFile(At("KEO_WRDI_NEW.DOT"));
  file->Delete();
  EXPECT_FALSE(fso_->FileExists(At("KEO_WRDI_NEW.DOT")));
  EXPECT_TRUE(RaisesError([&] { file->Delete(); }, 53, "File not found"));
}

TEST_P(FileSystemContract, DeleteRefusesReadOnlyFile) {
  machine_->MakeFile(At("KEO_WRDI_NEW.DOT"), "template");
  machine_->MakeReadOnly(At("KEO_WRDI_NEW.DOT"));
  const auto file = fso_->GetFile(At("KEO_WRDI_NEW.DOT"));
  EXPECT_TRUE(RaisesError([&] { file->Delete(); }, 70, "Permission denied"));
  EXPECT_EQ(machine_->Content(At("KEO_WRDI_NEW.DOT")), "template");
}

TEST_P(FileSystemContract, DeleteRefusesFileInUse) {
  machine_->MakeFile(At("KEO_WRDI_NEW.DOT"), "template");
  machine_->KeepOpen(At("KEO_WRDI_NEW.DOT"));
  const auto file = fso_->GetFile(At("KEO_WRDI_NEW.DOT"));
  EXPECT_TRUE(RaisesError([&] { file->Delete(); }, 70, "Permission denied"));
  EXPECT_EQ(machine_->Content(At("KEO_WRDI_NEW.DOT")), "template");
}

TEST_P(FileSystemContract, CopyWritesAndReplacesTheTarget) {
  machine_->MakeFolder(At("program"));
  machine_->MakeFolder(At("Startup"));
  machine_->MakeFile(At("program/KEO_WRDI_NEW.dot"), "new template");
  machine_->MakeFile(At("Startup/KEO_WRDI_NEW.DOT"), "old");
  machine_->files().FileCopy(At("program/KEO_WRDI_NEW.dot"), At("Startup/KEO_WRDI_NEW.DOT"));
  EXPECT_EQ(machine_->Content(At("Startup/KEO_WRDI_NEW.DOT")), "new template");
  EXPECT_EQ(machine_->Content(At("program/KEO_WRDI_NEW.dot")), "new template");
  // The copy can be removed again.
  fso_->GetFile(At("Startup/KEO_WRDI_NEW.DOT"))->Delete();
  EXPECT_FALSE(fso_->FileExists(At("Startup/KEO_WRDI_NEW.DOT")));
}

TEST_P(FileSystemContract, FailedCopyLeavesTheTargetAsItWas) {
  machine_->MakeFolder(At("program"));
  machine_->MakeFolder(At("Startup"));
  machine_->MakeFile(At("program/KEO_WRDI_NEW.dot"), "new template");
  machine_->MakeFile(At("Startup/READ_ONLY.DOT"), "old");
  machine_->MakeReadOnly(At("Startup/READ_ONLY.DOT"));
  machine_->MakeFile(At("Startup/IN_USE.DOT"), "old");
  machine_->KeepOpen(At("Startup/IN_USE.DOT"));
  struct Case {
    std::string source;
    std::string target;
    int number;
    std::string description;
  };
  const std::string source = At("program/KEO_WRDI_NEW.dot");
  const Case cases[] = {
      {At("program/MISSING.dot"), At("Startup/NEW.DOT"), 53, "File not found"},
      {source, At("Missing/NEW.DOT"), 76, "Path not found"},
      {source, At("Startup/READ_ONLY.DOT"), 70, "Permission denied"},
      {source, At("Startup/IN_USE.DOT"), 70, "Permission denied"},
      {source, At("Startup"), 75, "Path/File access error"},
      {At("program"), At("Startup/NEW.DOT"), 75, "Path/File access error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source + " -> " + c.target);
    const auto before = machine_->Content(c.target);
    EXPECT_TRUE(RaisesError([&] { machine_->files().FileCopy(c.source, c.target); }, c.number,
                            c.description));
    EXPECT_EQ(machine_->Content(c.target), before);
  }
  EXPECT_FALSE(fso_->FileExists(At("Startup/NEW.DOT")));
}

TEST_P(FileSystemContract, ThisUserMayCreateAFolderBelowOneTheyMayWrite) {
  machine_->MakeFile(At("KEO_WRDI_NEW.DOT"), "template");
  const std::string owner = machine_->Owner();
  for (const std::string& path : {At("Startup/"), At("office/program/Startup/"), At("")}) {
    SCOPED_TRACE(path);
    const FolderCreator creator = machine_->files().WhoMayCreate(path);
    EXPECT_TRUE(creator.this_user);
    EXPECT_EQ(creator.owner, owner);
  }
  // Nobody may create a folder where a file stands.
  const FolderCreator below_file = machine_->files().WhoMayCreate(At("KEO_WRDI_NEW.DOT/Startup/"));
  EXPECT_FALSE(below_file.this_user);
  EXPECT_EQ(below_file.owner, "");
}

INSTANTIATE_TEST_SUITE_P(
    Implementations, FileSystemContract,
    ::testing::Values(
        Implementation{"Posix", [] { return std::unique_ptr<Machine>(new PosixMachine); }},
        Implementation{"Memory", [] { return std::unique_ptr<Machine>(new MemoryMachine); }}),
    [](const ::testing::TestParamInfo<Implementation>& param) { return param.param.name; });

TEST(MemoryFileSystem, HeldFileIsReleasedAfterItsAttempts) {
  MemoryFileSystem files;
  files.AddFile("/Startup/KEO_WRDI_NEW.DOT", "template");
  files.HoldOpen("/Startup/KEO_WRDI_NEW.DOT", 2);
  const auto fso = files.CreateFileSystemObject();
  const auto file = fso->GetFile("/Startup/KEO_WRDI_NEW.DOT");
  // Two attempts are refused, the third removes the file.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    EXPECT_TRUE(RaisesError([&] { file->Delete(); }, 70, "Permission denied"));
  }
  file->Delete();
  EXPECT_FALSE(fso->FileExists("/Startup/KEO_WRDI_NEW.DOT"));
  EXPECT_EQ(files.DeleteAttempts("/Startup/KEO_WRDI_NEW.DOT"), 3);
}

TEST(NativePath, TurnsOnlyTheAddedSeparators) {
  EXPECT_EQ(NativePath("/opt/a\\b/program", "\\Startup\\"), "/opt/a\\b/program/Startup/");
  EXPECT_EQ(NativePath("/opt/orvel", "\\KEO_WRDI_NEW.dot"), "/opt/orvel/KEO_WRDI_NEW.dot");
}

TEST(MemoryFileSystem, LockedFolderRefusesCopyAndDelete) {
  MemoryFileSystem files;
  files.AddFile("/program/KEO_WRDI_NEW.dot", "template");
  files.AddFile("/Startup/OTHER.DOT", "other");
  files.SetFolderWritable("/Startup", false);
  const auto fso = files.CreateFileSystemObject();
  EXPECT_TRUE(
      RaisesError([&] { files.FileCopy("/program/KEO_WRDI_NEW.dot", "/Startup/KEO_WRDI_NEW.DOT"); },
                  70, "Permission denied"));
  EXPECT_TRUE(
      RaisesError([&] { fso->GetFile("/Startup/OTHER.DOT")->Delete(); }, 70, "Permission denied"));
  EXPECT_EQ(files.Content("/Startup/OTHER.DOT"), "other");
  EXPECT_EQ(files.Content("/Startup/KEO_WRDI_NEW.DOT"), std::nullopt);
  // Only the owner may create a folder in it.
  const FolderCreator creator = files.WhoMayCreate("/Startup/Orvel/");
  EXPECT_FALSE(creator.this_user);
  EXPECT_EQ(creator.owner, "root");
}

}  // namespace
}  // namespace platform
