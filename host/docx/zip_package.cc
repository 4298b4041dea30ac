// The zip package over libzip: the file read into memory once and opened from there, so
// that saving never depends on the input file staying as it was; writing copies those bytes
// beside the target, lets libzip replace the changed entries in the copy (it copies every
// other entry's compressed bytes as they are) and renames the copy into place.
#include "host/docx/zip_package.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <filesystem>
#include <utility>
#include <vector>

#include "host/memory/memory_errors.h"

namespace docx {
namespace {

using host::memory::file_access_error;
using host::memory::invalid_document;

struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// The one translation of a failure to read a file: file_not_found() for a missing file,
// file_access_error() for every other, with the path. Every failure to write is a
// file_access_error().
[[noreturn]] void raise_file_error(const std::string& path, int error_number) {
  if (error_number == ENOENT) throw host::memory::file_not_found(path);
  throw file_access_error(path);
}

std::string read_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) raise_file_error(path, errno);
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error_number = errno;
      ::close(fd);
      raise_file_error(path, error_number);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

void write_all(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw file_access_error(path);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The mode a new file gets from the process's umask, or the mode of the file it replaces.
mode_t mode_for(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A temporary file beside the target, removed unless it was renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target) {
    std::filesystem::path target_path(target);
    std::filesystem::path dir = target_path.parent_path();
    if (dir.empty()) dir = ".";
    path_ = (dir / ("." + target_path.filename().string() + ".XXXXXX")).string();
    fd_ = ::mkstemp(path_.data());
    if (fd_ < 0) throw file_access_error(target);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(path_.c_str());
  }

  const std::string& path() const { return path_; }
  int fd() const { return fd_; }
  void Close(const std::string& target) {
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) throw file_access_error(target);
  }
  void Commit(const std::string& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) throw file_access_error(target);
    committed_ = true;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool committed_ = false;
};

void sync_file(const std::string& path, const std::string& target) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw file_access_error(target);
  const int result = ::fsync(fd);
  ::close(fd);
  if (result != 0) throw file_access_error(target);
}

std::string size_text(std::uint64_t bytes) {
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  return bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + " MiB"
                           : std::to_string(bytes) + " bytes";
}

}  // namespace

struct ZipPackage::State {
  std::string path;
  std::string bytes;  // the whole file; the archive reads from it
  ArchivePtr archive;
};

ZipPackage::ZipPackage(std::unique_ptr<State> state) : state_(std::move(state)) {}
ZipPackage::ZipPackage(ZipPackage&&) noexcept = default;
ZipPackage& ZipPackage::operator=(ZipPackage&&) noexcept = default;
ZipPackage::~ZipPackage() = default;

ZipPackage ZipPackage::Read(const std::string& path) {
  auto state = std::make_unique<State>();
  state->path = path;
  state->bytes = read_file(path);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source =
      zip_source_buffer_create(state->bytes.data(), state->bytes.size(), 0, &error);
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (!archive) {
    if (source) zip_source_free(source);
    std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw invalid_document(path + " is not a zip package (" + reason + ")");
  }
  zip_error_fini(&error);
  state->archive.reset(archive);
  return ZipPackage(std::move(state));
}

bool ZipPackage::Has(std::string_view name) const {
  return zip_name_locate(state_->archive.get(), std::string(name).c_str(), 0) >= 0;
}

std::string ZipPackage::ReadPart(std::string_view name, std::uint64_t cap) const {
  zip_t* archive = state_->archive.get();
  const std::string entry(name);
  const zip_int64_t index = zip_name_locate(archive, entry.c_str(), 0);
  if (index < 0) throw invalid_document(state_->path + " has no part " + entry);
  const auto too_large = [&] {
    return invalid_document(state_->path + ": part " + entry + " is larger than " + size_text(cap));
  };
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &st) == 0 &&
      (st.valid & ZIP_STAT_SIZE) && st.size > cap) {
    throw too_large();
  }
  std::unique_ptr<zip_file_t, ZipFileCloser> file(
      zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0));
  const auto unreadable = [&](std::string reason) {
    return invalid_document(state_->path + ": part " + entry + " cannot be read (" + reason + ")");
  };
  if (!file) throw unreadable(zip_error_strerror(zip_get_error(archive)));
  std::string bytes;
  if (st.valid & ZIP_STAT_SIZE) bytes.reserve(static_cast<std::size_t>(st.size));
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const zip_int64_t n = zip_fread(file.get(), buffer.data(), buffer.size());
    if (n < 0) throw unreadable(zip_error_strerror(zip_file_get_error(file.get())));
    if (n == 0) break;
    if (bytes.size() + static_cast<std::uint64_t>(n) > cap) throw too_large();
    bytes.append(buffer.data(), static_cast<std::size_t>(n));
  }
  return bytes;
}

void ZipPackage::Write(const std::string& path,
                       const std::map<std::string, std::string>& parts) const {
  TemporaryFile temporary(path);
  if (::fchmod(temporary.fd(), mode_for(path)) != 0) throw file_access_error(path);
  write_all(temporary.fd(), state_->bytes, path);
  temporary.Close(path);
  if (!parts.empty()) {
    int error_code = 0;
    ArchivePtr archive(zip_open(temporary.path().c_str(), 0, &error_code));
    if (!archive) throw file_access_error(path);
    for (const auto& [name, bytes] : parts) {
      zip_source_t* source = zip_source_buffer(archive.get(), bytes.data(), bytes.size(), 0);
      if (!source) throw file_access_error(path);
      const zip_int64_t index = zip_name_locate(archive.get(), name.c_str(), 0);
      const bool stored =
          index >= 0
              ? zip_file_replace(archive.get(), static_cast<zip_uint64_t>(index), source, 0) == 0
              : zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_ENC_UTF_8) >= 0;
      if (!stored) {
        zip_source_free(source);
        throw file_access_error(path);
      }
    }
    if (zip_close(archive.get()) != 0) throw file_access_error(path);
    static_cast<void>(archive.release());
  }
  sync_file(temporary.path(), path);
  temporary.Commit(path);
}

}  // namespace docx
