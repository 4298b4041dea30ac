// Files held in memory behind the same interface as the machine's own: folders, files with
// their content, the read-only attribute and files held open by another program. Tests,
// demos and the installer's logic use it in place of a real disk. It does not model
// links, file times, sizes beyond the content, or several file systems at once; every
// folder is writable unless made otherwise, and every folder belongs to "root".
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace platform {

class MemoryFileSystem final : public FileSystem {
 public:
  // Held open for every delete attempt that follows, until released.
  static constexpr int kForever = -1;

  // An empty machine with the root folder "/" only.
  MemoryFileSystem();
  ~MemoryFileSystem() override;

  // Adds the folder and every folder above it. Paths take "\" or "/".
  void AddFolder(std::string_view path);
  // Adds or replaces a file, adding its folders.
  void AddFile(std::string_view path, std::string content);
  // Sets or clears the read-only attribute of an existing file.
  void SetReadOnly(std::string_view path, bool read_only);
  // Lets another program hold the file open for the next `delete_attempts` attempts to
  // delete it (or kForever); each of them fails with 70 "Permission denied", and a copy
  // onto it fails likewise while it is held. After the last of them the file is released.
  void HoldOpen(std::string_view path, int delete_attempts);
  // Makes a folder refuse (or accept again) new files and the removal of its files.
  void SetFolderWritable(std::string_view path, bool writable);

  // The content of the file at path, or nothing when there is no such file.
  std::optional<std::string> Content(std::string_view path) const;
  // How many times a file object has tried to delete the file at path, failures included.
  int DeleteAttempts(std::string_view path) const;

  // The file-system objects and their files refer to this machine, which must outlive them.
  std::unique_ptr<FileSystemObject> CreateFileSystemObject() override;
  void FileCopy(std::string_view source, std::string_view target) override;
  FolderCreator WhoMayCreate(std::string_view path) override;

 private:
  class Object;
  class Handle;

  struct Entry {
    std::string content;
    bool read_only = false;
    int held_for = 0;  // delete attempts still refused by the other program; kForever
  };

  static std::string Key(std::string_view path);
  static std::string Parent(const std::string& key);

  std::set<std::string> folders_;
  std::set<std::string> locked_folders_;  // folders that refuse changes
  std::map<std::string, Entry> files_;
  std::map<std::string, int> delete_attempts_;
};

}  // namespace platform
