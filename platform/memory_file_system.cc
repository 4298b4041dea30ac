// Files held in memory, with the same failure rules as the machine's own files.
#include "platform/memory_file_system.h"

#include <filesystem>
#include <utility>

namespace platform {

// The file object: names its file by path and asks the machine on every call.
class MemoryFileSystem::Handle final : public File {
 public:
  Handle(MemoryFileSystem& files, std::string key) : files_(files), key_(std::move(key)) {}

  void Delete() override {
    ++files_.delete_attempts_[key_];
    const auto it = files_.files_.find(key_);
    if (it == files_.files_.end()) throw file_not_found();
    Entry& entry = it->second;
    if (entry.held_for != 0) {
      if (entry.held_for != kForever) --entry.held_for;
      throw permission_denied();
    }
    if (entry.read_only || files_.locked_folders_.count(Parent(key_)) != 0) {
      throw permission_denied();
    }
    files_.files_.erase(it);
  }

 private:
  MemoryFileSystem& files_;
  std::string key_;
};

class MemoryFileSystem::Object final : public FileSystemObject {
 public:
  explicit Object(MemoryFileSystem& files) : files_(files) {}

  bool FolderExists(std::string_view path) override {
    return files_.folders_.count(Key(path)) != 0;
  }
  bool FileExists(std::string_view path) override { return files_.files_.count(Key(path)) != 0; }
  std::unique_ptr<File> GetFile(std::string_view path) override {
    if (!FileExists(path)) throw file_not_found();
    return std::make_unique<Handle>(files_, Key(path));
  }

 private:
  MemoryFileSystem& files_;
};

MemoryFileSystem::MemoryFileSystem() { folders_.insert("/"); }
MemoryFileSystem::~MemoryFileSystem() = default;

// One spelling per place: "/" separators, no "." or "..", no final separator.
std::string MemoryFileSystem::Key(std::string_view path) {
  std::string key = std::filesystem::path(path).lexically_normal().string();
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

std::string MemoryFileSystem::Parent(const std::string& key) {
  const std::string parent = std::filesystem::path(key).parent_path().string();
  return parent.empty() ? "." : parent;
}

void MemoryFileSystem::AddFolder(std::string_view path) {
  for (std::string key = Key(path); folders_.insert(key).second; key = Parent(key)) {
  }
}

void MemoryFileSystem::AddFile(std::string_view path, std::string content) {
  const std::string key = Key(path);
  AddFolder(Parent(key));
  files_[key] = Entry{std::move(content)};
}

void MemoryFileSystem::SetReadOnly(std::string_view path, bool read_only) {
  files_.at(Key(path)).read_only = read_only;
}

void MemoryFileSystem::HoldOpen(std::string_view path, int delete_attempts) {
  files_.at(Key(path)).held_for = delete_attempts;
}

void MemoryFileSystem::SetFolderWritable(std::string_view path, bool writable) {
  if (writable) {
    locked_folders_.erase(Key(path));
  } else {
    locked_folders_.insert(Key(path));
  }
}

std::optional<std::string> MemoryFileSystem::Content(std::string_view path) const {
  const auto it = files_.find(Key(path));
  if (it == files_.end()) return std::nullopt;
  return it->second.content;
}

int MemoryFileSystem::DeleteAttempts(std::string_view path) const {
  const auto it = delete_attempts_.find(Key(path));
  return it == delete_attempts_.end() ? 0 : it->second;
}

std::unique_ptr<FileSystemObject> MemoryFileSystem::CreateFileSystemObject() {
  return std::make_unique<Object>(*this);
}

void MemoryFileSystem::FileCopy(std::string_view source, std::string_view target) {
  if (target.ends_with('/')) throw path_file_access_error();
  const std::string from = Key(source);
  const std::string to = Key(target);
  if (folders_.count(from) != 0 || folders_.count(to) != 0) throw path_file_access_error();
  const auto source_it = files_.find(from);
  if (source_it == files_.end()) throw file_not_found();
  if (folders_.count(Parent(to)) == 0) throw path_not_found();
  if (locked_folders_.count(Parent(to)) != 0) throw permission_denied();
  const auto target_it = files_.find(to);
  if (target_it != files_.end() &&
      (target_it->second.read_only || target_it->second.held_for != 0)) {
    throw permission_denied();
  }
  files_[to] = Entry{source_it->second.content};
}

FolderCreator MemoryFileSystem::WhoMayCreate(std::string_view path) {
  std::string key = Key(path);
  while (folders_.count(key) == 0 && files_.count(key) == 0 && key != Parent(key)) {
    key = Parent(key);
  }
  if (folders_.count(key) == 0) return {};
  return FolderCreator{locked_folders_.count(key) == 0, "root"};
}

}  // namespace platform
