// The registry store in a regedit-format file, shared between processes by flock on a
// lock file beside it and replaced whole by files/save_file.h.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "files/descriptor.h"
#include "files/save_file.h"
#include "platform/registry_error.h"
#include "platform/registry_format.h"
#include "platform/registry_store.h"

namespace platform {

namespace {

// The one translation of the file system's failures into the registry's result codes,
// keeping the file and the action in the description.
LONG CodeOf(int error_number) {
  return error_number == EACCES || error_number == EPERM || error_number == EROFS
             ? ERROR_ACCESS_DENIED
             : ERROR_REGISTRY_IO_FAILED;
}
RegistryError StoreError(int error_number, const std::string& path, std::string_view action) {
  return RegistryError(CodeOf(error_number), "registry store " + path + ": cannot " +
                                                 std::string(action) + ": " +
                                                 std::generic_category().message(error_number));
}
RegistryError StoreError(const files::FileError& error) {
  return RegistryError(CodeOf(error.error_number()), "registry store " + std::string(error.what()));
}

using files::Descriptor;

// The lock file, opened without following a link planted in its place and without waiting
// on a FIFO; refused unless it is a regular file. None when it does not exist and
// `create` is false.
std::optional<Descriptor> OpenLock(const std::string& path, bool create) {
  const int flags = (create ? O_RDWR | O_CREAT : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == ENOENT && !create) return std::nullopt;
  if (fd < 0) throw StoreError(errno, path, "open the lock file");
  Descriptor lock(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw StoreError(errno, path, "open the lock file");
  if (!S_ISREG(st.st_mode)) {
    throw RegistryError(
        ERROR_REGISTRY_IO_FAILED,
        "registry store " + path + ": cannot open the lock file: not a regular file");
  }
  return std::optional<Descriptor>(std::in_place, lock.release());
}

void Lock(const Descriptor& lock, int operation, const std::string& path) {
  while (::flock(lock.get(), operation) != 0) {
    if (errno != EINTR) throw StoreError(errno, path, "lock the store");
  }
}

class FileRegistryStore final : public RegistryStore {
 public:
  explicit FileRegistryStore(std::string path) : path_(std::move(path)) {}

  std::string Describe() const override { return "registry store " + path_; }

  // No lock file, no store: nothing to wait for and nothing to create.
  RegistryTree Read() const override {
    const std::string target = Target();
    const std::optional<Descriptor> lock = OpenLock(target + ".lock", false);
    if (!lock) return Parse(target);
    Lock(*lock, LOCK_SH, target + ".lock");
    return Parse(target);
  }

  void Update(const std::function<bool(RegistryTree&)>& change) override {
    const std::string target = Target();
    const auto folder = std::filesystem::path(target).parent_path();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec) throw StoreError(ec.value(), path_, "create the store's folder");
    const std::optional<Descriptor> lock = OpenLock(target + ".lock", true);
    Lock(*lock, LOCK_EX, target + ".lock");
    RegistryTree tree = Parse(target);
    if (!change(tree)) return;
    try {
      files::SaveFile(target, FormatRegistryText(tree));
    } catch (const files::FileError& error) {
      throw StoreError(error);
    }
  }

 private:
  // The file the store's path ends at: a store reached through a link is the file it
  // points to, locked and replaced beside itself.
  std::string Target() const {
    try {
      return files::FollowLinks(path_);
    } catch (const files::FileError& error) {
      throw StoreError(error);
    }
  }

  static RegistryTree Parse(const std::string& target) {
    std::string text;
    try {
      text = files::ReadRegularFile(target);
    } catch (const files::FileError& error) {
      if (error.error_number() == ENOENT) return RegistryTree();
      throw StoreError(error);
    }
    return ParseRegistryText(text, target);
  }

  std::string path_;
};

}  // namespace

RegistryStore::~RegistryStore() = default;

std::string RegistryStore::DescribePartHolding(RegistryRoot, const KeyPath&) const {
  return Describe();
}

bool MayWriteRegistryFile(const std::string& path) {
  std::filesystem::path folder = std::filesystem::path(path).lexically_normal().parent_path();
  std::error_code ec;
  while (!folder.empty() && !std::filesystem::exists(folder, ec) && folder.has_relative_path()) {
    folder = folder.parent_path();
  }
  if (folder.empty()) folder = ".";
  return std::filesystem::is_directory(folder, ec) &&
         ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::shared_ptr<RegistryStore> OpenFileRegistryStore(std::string path) {
  return std::make_shared<FileRegistryStore>(std::move(path));
}

}  // namespace platform
