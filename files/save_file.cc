// Saving over POSIX: O_TMPFILE with linkat through /proc/self/fd, else mkstemp; rename into
// place; the folder flushed after. SIGXFSZ is blocked in the saving thread for the save and
// a signal it raised is taken back before the mask is restored, so the write that passed
// the limit fails with EFBIG and nothing else of the process changes.
#include "files/save_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <system_error>
#include <utility>

#include "files/descriptor.h"

namespace files {

FileError::FileError(int error_number, const std::string& path, const std::string& action)
    : FileError(error_number, path, action, std::generic_category().message(error_number)) {}

FileError::FileError(int error_number, const std::string& path, const std::string& action,
                     const std::string& reason)
    : std::runtime_error(path + ": cannot " + action + ": " + reason),
      error_number_(error_number),
      path_(path) {}

namespace {

constexpr int kMaxLinks = 40;
constexpr const char kOwnMark[] = ".orvel-";

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The start of the names of our own beside `target`: ".NAME.orvel-".
std::string own_prefix(const std::string& target) { return "." + name_of(target) + kOwnMark; }

int open_retrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// SIGXFSZ held back in this thread while it lives; one raised meanwhile is taken back.
class FileSizeSignalHeld {
 public:
  FileSizeSignalHeld() {
    sigset_t xfsz;
    sigemptyset(&xfsz);
    sigaddset(&xfsz, SIGXFSZ);
    pthread_sigmask(SIG_BLOCK, &xfsz, &previous_);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGXFSZ) == 1;
  }
  FileSizeSignalHeld(const FileSizeSignalHeld&) = delete;
  FileSizeSignalHeld& operator=(const FileSizeSignalHeld&) = delete;
  ~FileSizeSignalHeld() {
    sigset_t pending;
    sigpending(&pending);
    if (!was_pending_ && sigismember(&pending, SIGXFSZ) == 1) {
      sigset_t xfsz;
      sigemptyset(&xfsz);
      sigaddset(&xfsz, SIGXFSZ);
      const timespec now{0, 0};
      while (sigtimedwait(&xfsz, nullptr, &now) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }

 private:
  sigset_t previous_;
  bool was_pending_ = false;
};

// Six letters or digits, different every call.
std::string random_suffix() {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 generator{std::random_device{}() ^
                                         static_cast<std::uint64_t>(::getpid())};
  std::string suffix(6, ' ');
  for (char& c : suffix) c = kLetters[generator() % (sizeof kLetters - 1)];
  return suffix;
}

// The mode of the file that `target` is, or what the umask gives a new file.
mode_t mode_for(const struct stat* existing) {
  if (existing != nullptr) return existing->st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void flush_folder(const std::string& folder) {
  const Descriptor dir(open_retrying(folder.c_str(), O_RDONLY | O_DIRECTORY));
  if (dir.get() >= 0) ::fsync(dir.get());
}

// The new file of one save: unnamed or named, removed unless it was renamed into place.
class NewFileOf {
 public:
  NewFileOf(const std::string& target, NewFile how)
      : target_(target), folder_(folder_of(target)), fd_(Open(how)) {}
  NewFileOf(const NewFileOf&) = delete;
  NewFileOf& operator=(const NewFileOf&) = delete;
  ~NewFileOf() {
    if (!name_.empty() && !renamed_) ::unlink(name_.c_str());
  }

  int fd() const { return fd_.get(); }

  // Flushes the file to the disk, gives it a name where it has none, and renames it over
  // the target.
  void Commit() {
    if (::fsync(fd_.get()) != 0) throw FileError(errno, target_, "flush the new file to the disk");
    if (name_.empty()) Name();
    if (!fd_.Close()) throw FileError(errno, target_, "close the new file");
    if (::rename(name_.c_str(), target_.c_str()) != 0) {
      throw FileError(errno, target_, "replace the file");
    }
    renamed_ = true;
    flush_folder(folder_);
  }

 private:
  // Opens the new file in the target's folder: unnamed where the system can, else under a
  // fresh name of our own (`name_`). An unnamed file keeps in `prefix_` what its name will
  // begin with.
  int Open(NewFile how) {
    const std::string prefix =
        folder_ + "/" + own_prefix(target_) + std::to_string(::getpid()) + "-";
    if (how == NewFile::kUnnamed) {
      const int fd = open_retrying(folder_.c_str(), O_TMPFILE | O_WRONLY, 0600);
      if (fd >= 0) {
        prefix_ = prefix;
        return fd;
      }
      // Kernels and file systems without unnamed files say so in one of these ways.
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        throw FileError(errno, folder_, "create a new file in the folder");
      }
    }
    name_ = prefix + "XXXXXX";
    int fd = -1;
    do {
      fd = ::mkostemp(name_.data(), O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw FileError(errno, folder_, "create a new file in the folder");
    return fd;
  }

  // Links the unnamed file into the folder under a fresh name of our own.
  void Name() {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = prefix_ + random_suffix();
      int result = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
      // Without /proc, linking the descriptor itself needs the right to look up any file.
      if (result != 0 && errno == ENOENT) {
        result = ::linkat(fd_.get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
      }
      if (result == 0) {
        name_ = std::move(name);
        return;
      }
      if (errno != EEXIST) throw FileError(errno, folder_, "name the new file in the folder");
    }
    throw FileError(EEXIST, folder_, "name the new file in the folder");
  }

  std::string target_;
  std::string folder_;
  std::string prefix_;  // of the name an unnamed file gets
  std::string name_;    // empty while the file has none
  Descriptor fd_;       // after the names, which opening it gives
  bool renamed_ = false;
};

}  // namespace

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError(errno, path, "write the new file");
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string FollowLinks(const std::string& path) {
  std::string current = path;
  for (int links = 0;; ++links) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    if (links == kMaxLinks) throw FileError(ELOOP, path, "follow its links");
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n < 0) throw FileError(errno, current, "read the link");
    if (static_cast<std::size_t>(n) == target.size()) continue;  // it grew meanwhile: again
    target.resize(static_cast<std::size_t>(n));
    current = target.front() == '/' ? target : folder_of(current) + "/" + target;
  }
}

void SaveFile(const std::string& path, const Writer& write, NewFile how) {
  const FileSizeSignalHeld held;
  const std::string target = FollowLinks(path);
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) throw FileError(EISDIR, path, "write it");
  if (exists && !S_ISREG(existing.st_mode)) {
    throw FileError(EINVAL, path, "write it", "not a regular file");
  }
  if (exists && IsReadOnly(target)) {
    throw FileError(EACCES, path, "write it", "the file is read-only");
  }
  RemoveStaleFiles(target);
  NewFileOf file(target, how);
  // The owner and group of the file replaced, where this process may give them (root may,
  // a member of the group may give the group); otherwise the new file is this process's.
  if (exists && ::fchown(file.fd(), existing.st_uid, existing.st_gid) != 0) {
    static_cast<void>(::fchown(file.fd(), static_cast<uid_t>(-1), existing.st_gid));
  }
  if (::fchmod(file.fd(), mode_for(exists ? &existing : nullptr)) != 0) {
    throw FileError(errno, target, "set the mode of the new file");
  }
  write(file.fd());
  file.Commit();
}

bool IsReadOnly(const std::string& path) {
  const std::string target = FollowLinks(path);
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) return false;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  return ::access(target.c_str(), W_OK) != 0 && errno == EACCES;
}

void SaveFile(const std::string& path, std::string_view content, NewFile how) {
  SaveFile(
      path, [&](int fd) { WriteAll(fd, content, path); }, how);
}

std::string ReadRegularFile(const std::string& path) {
  const Descriptor file(open_retrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) throw FileError(errno, path, "open it");
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) throw FileError(errno, path, "look at it");
  if (S_ISDIR(st.st_mode)) throw FileError(EISDIR, path, "read it");
  if (!S_ISREG(st.st_mode)) throw FileError(EINVAL, path, "read it", "not a regular file");
  std::string content;
  content.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError(errno, path, "read it");
    }
    if (n == 0) return content;
    content.append(buffer, static_cast<std::size_t>(n));
  }
}

void RemoveStaleFiles(const std::string& target) {
  const std::string folder = folder_of(target);
  const std::string prefix = own_prefix(target);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix)) continue;
    // PID "-" six letters: the process must be gone.
    const std::string_view rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || rest.size() != dash + 7) continue;
    if (rest.substr(0, dash).find_first_not_of("0123456789") != std::string_view::npos) continue;
    const long pid = std::strtol(std::string(rest.substr(0, dash)).c_str(), nullptr, 10);
    if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    const std::string path = folder + "/" + std::string(name);
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
  }
  ::closedir(dir);
}

}  // namespace files
