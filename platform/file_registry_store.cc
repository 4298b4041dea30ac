// The registry store in a regedit-format file, shared between processes by flock on a
// lock file beside it and replaced atomically (write a temporary file, fsync, rename).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/registry_error.h"
#include "platform/registry_format.h"
#include "platform/registry_store.h"

namespace platform {

namespace {

// The one translation of the file system's failures into the registry's result codes,
// keeping the file and the action in the description.
RegistryError StoreError(int error_number, const std::string& path, std::string_view action) {
  const LONG code = error_number == EACCES || error_number == EPERM || error_number == EROFS
                        ? ERROR_ACCESS_DENIED
                        : ERROR_REGISTRY_IO_FAILED;
  return RegistryError(code, "registry store " + path + ": cannot " + std::string(action) + ": " +
                                 std::generic_category().message(error_number));
}

// An open file descriptor, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }

  int get() const { return fd_; }
  // Closes now, returning the errno of a failed close, or 0.
  int Close() {
    const int result = ::close(std::exchange(fd_, -1));
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

int Open(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

void Lock(const Descriptor& lock, int operation, const std::string& path) {
  while (::flock(lock.get(), operation) != 0) {
    if (errno != EINTR) throw StoreError(errno, path, "lock the store");
  }
}

// The whole file, or none when it does not exist.
std::optional<std::string> ReadWholeFile(const std::string& path) {
  Descriptor file(Open(path, O_RDONLY));
  if (file.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw StoreError(errno, path, "open the store");
  }
  std::string text;
  char buffer[8192];
  while (true) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw StoreError(errno, path, "read the store");
    }
    if (n == 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

void WriteAll(const Descriptor& file, std::string_view text, const std::string& path) {
  while (!text.empty()) {
    const ssize_t n = ::write(file.get(), text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw StoreError(errno, path, "write the store");
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

class FileRegistryStore final : public RegistryStore {
 public:
  explicit FileRegistryStore(std::string path)
      : path_(std::move(path)), lock_path_(path_ + ".lock"), temp_path_(path_ + ".tmp") {}

  std::string Describe() const override { return "registry store " + path_; }

  RegistryTree Read() const override {
    int fd = Open(lock_path_, O_RDWR | O_CREAT, 0666);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
      // A folder this user may not write: whoever may write it has made the lock file.
      fd = Open(lock_path_, O_RDONLY);
      if (fd < 0 && errno == ENOENT) return Parse();
    }
    if (fd < 0) {
      if (errno == ENOENT) return RegistryTree();  // no folder, so no store yet
      throw StoreError(errno, lock_path_, "open the lock file");
    }
    const Descriptor lock(fd);
    Lock(lock, LOCK_SH, lock_path_);
    return Parse();
  }

  void Update(const std::function<bool(RegistryTree&)>& change) override {
    const auto folder = std::filesystem::path(path_).parent_path();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec) throw StoreError(ec.value(), path_, "create the store's folder");
    Descriptor lock(Open(lock_path_, O_RDWR | O_CREAT, 0666));
    if (lock.get() < 0) throw StoreError(errno, lock_path_, "open the lock file");
    Lock(lock, LOCK_EX, lock_path_);
    RegistryTree tree = Parse();
    if (!change(tree)) return;
    Replace(FormatRegistryText(tree));
  }

 private:
  RegistryTree Parse() const {
    const auto text = ReadWholeFile(path_);
    return text ? ParseRegistryText(*text, path_) : RegistryTree();
  }

  // Puts text in place of the file at once: readers see the old file or the new one whole.
  void Replace(const std::string& text) const {
    Descriptor temp(Open(temp_path_, O_WRONLY | O_CREAT | O_TRUNC, 0666));
    if (temp.get() < 0) throw StoreError(errno, temp_path_, "create the new store");
    try {
      struct stat old_file;
      if (::stat(path_.c_str(), &old_file) == 0) ::fchmod(temp.get(), old_file.st_mode & 07777);
      WriteAll(temp, text, temp_path_);
      if (::fsync(temp.get()) != 0) throw StoreError(errno, temp_path_, "flush the new store");
      if (const int error = temp.Close(); error != 0) {
        throw StoreError(error, temp_path_, "close the new store");
      }
      if (::rename(temp_path_.c_str(), path_.c_str()) != 0) {
        throw StoreError(errno, path_, "replace the store");
      }
    } catch (...) {
      ::unlink(temp_path_.c_str());
      throw;
    }
    const auto folder = std::filesystem::path(path_).parent_path();
    Descriptor dir(Open(folder.empty() ? "." : folder.string(), O_RDONLY | O_DIRECTORY));
    if (dir.get() >= 0) ::fsync(dir.get());
  }

  std::string path_;
  std::string lock_path_;
  std::string temp_path_;  // written under the exclusive lock only, so one name serves all
};

}  // namespace

RegistryStore::~RegistryStore() = default;

std::shared_ptr<RegistryStore> OpenFileRegistryStore(std::string path) {
  return std::make_shared<FileRegistryStore>(std::move(path));
}

}  // namespace platform
