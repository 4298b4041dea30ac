// The machine's own files behind the file-system object and file copy, over POSIX calls.
// A file counts as read-only when its owner may not write it: the check is made from the
// permission bits, because the superuser may remove any file and the programs must still
// refuse. A file counts as in use when another open descriptor keeps the kernel from
// granting a write lease on it; where leases are not available, nothing is detected.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "files/descriptor.h"
#include "platform/file_system.h"

namespace platform {
namespace {

enum class Missing { kFile, kFolder };

// The one translation of a POSIX error number into the runtime's file errors; `missing`
// says what a "no such entry" means to the caller.
vb::Error PosixError(int error_number, Missing missing) {
  switch (error_number) {
    case ENOENT:
    case ENOTDIR:
      return missing == Missing::kFolder ? path_not_found() : file_not_found();
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
    case EAGAIN:
      return permission_denied();
    default:
      return path_file_access_error();
  }
}

using files::Descriptor;

bool ReadOnly(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

// True when another open descriptor holds the file: no write lease can then be taken.
bool InUse(const std::string& native) {
  Descriptor fd(::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return false;
  if (::fcntl(fd.get(), F_SETLEASE, F_WRLCK) == 0) {
    ::fcntl(fd.get(), F_SETLEASE, F_UNLCK);
    return false;
  }
  return errno == EAGAIN || errno == EBUSY;
}

bool StatPath(const std::string& native, struct stat& st) {
  return ::stat(native.c_str(), &st) == 0;
}

class PosixFile final : public File {
 public:
  explicit PosixFile(std::string native) : native_(std::move(native)) {}

  void Delete() override {
    struct stat st {};
    if (!StatPath(native_, st)) throw PosixError(errno, Missing::kFile);
    if (S_ISDIR(st.st_mode)) throw file_not_found();
    if (ReadOnly(st) || InUse(native_)) throw permission_denied();
    if (::unlink(native_.c_str()) != 0) throw PosixError(errno, Missing::kFile);
  }

 private:
  std::string native_;
};

class PosixFileSystemObject final : public FileSystemObject {
 public:
  bool FolderExists(std::string_view path) override {
    struct stat st {};
    return StatPath(std::string(path), st) && S_ISDIR(st.st_mode);
  }

  bool FileExists(std::string_view path) override {
    struct stat st {};
    return StatPath(std::string(path), st) && S_ISREG(st.st_mode);
  }

  std::unique_ptr<File> GetFile(std::string_view path) override {
    if (!FileExists(path)) throw file_not_found();
    return std::make_unique<PosixFile>(std::string(path));
  }
};

class PosixFileSystem final : public FileSystem {
 public:
  std::unique_ptr<FileSystemObject> CreateFileSystemObject() override {
    return std::make_unique<PosixFileSystemObject>();
  }

  // The copy is written beside the target under a temporary name and renamed over it, so
  // a failed copy never leaves a half-written target.
  void FileCopy(std::string_view source, std::string_view target) override {
    const std::string from(source);
    const std::string to(target);
    Descriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (in.get() < 0) throw PosixError(errno, Missing::kFile);
    struct stat source_st {};
    if (::fstat(in.get(), &source_st) != 0) throw PosixError(errno, Missing::kFile);
    if (S_ISDIR(source_st.st_mode) || to.empty() || to.back() == '/') {
      throw path_file_access_error();
    }

    struct stat target_st {};
    if (StatPath(to, target_st)) {
      if (S_ISDIR(target_st.st_mode)) throw path_file_access_error();
      if (ReadOnly(target_st) || InUse(to)) throw permission_denied();
    } else if (errno != ENOENT) {
      throw PosixError(errno, Missing::kFolder);
    }

    std::filesystem::path folder = std::filesystem::path(to).parent_path();
    if (folder.empty()) folder = ".";
    std::string temp = (folder / ".orvel-copy-XXXXXX").string();
    Descriptor out(::mkstemp(temp.data()));
    if (out.get() < 0) throw PosixError(errno, Missing::kFolder);
    const auto fail = [&temp](int error_number) {
      ::unlink(temp.c_str());
      return PosixError(error_number, Missing::kFolder);
    };

    char buffer[1 << 16];
    for (;;) {
      const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw fail(errno);
      if (got == 0) break;
      for (ssize_t done = 0; done < got;) {
        const ssize_t put = ::write(out.get(), buffer + done, static_cast<std::size_t>(got - done));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) throw fail(errno);
        done += put;
      }
    }
    // The copy keeps the source's permissions, but stays writable by its owner so that
    // the uninstaller can remove it again.
    if (::fchmod(out.get(), (source_st.st_mode & 0777) | S_IWUSR) != 0) throw fail(errno);
    if (!out.Close()) throw fail(errno);
    if (::rename(temp.c_str(), to.c_str()) != 0) throw fail(errno);
  }

  FolderCreator WhoMayCreate(std::string_view path) override {
    std::filesystem::path folder = std::filesystem::path(path).lexically_normal();
    if (!folder.has_filename()) folder = folder.parent_path();
    struct stat st {};
    while (!StatPath(folder.string(), st) && folder.has_relative_path()) {
      folder = folder.parent_path();
    }
    if (!S_ISDIR(st.st_mode)) return {};
    FolderCreator creator;
    creator.this_user = ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    const struct passwd* owner = ::getpwuid(st.st_uid);
    creator.owner = owner != nullptr ? owner->pw_name : std::to_string(st.st_uid);
    return creator;
  }
};

}  // namespace

std::unique_ptr<FileSystem> NewPosixFileSystem() { return std::make_unique<PosixFileSystem>(); }

}  // namespace platform
