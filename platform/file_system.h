// The platform's files as the installer uses them: the scripting file-system object
// (FolderExists, FileExists, GetFile and the file's Delete) and file copy. Paths are the
// machine's own: "/" separates folders and "\" is a character like any other, which a
// folder's name may hold. A program that joins names with "\" turns the separators it
// added itself, and only those, into the machine's (NativePath).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "vb/error.h"

namespace platform {

// The runtime's file errors (vb/error.h): 53 "File not found", 70 "Permission denied",
// 75 "Path/File access error", 76 "Path not found".
using vb::file_not_found;
using vb::path_file_access_error;
using vb::path_not_found;
using vb::permission_denied;

// A file object handed out by GetFile. It names its file by path: once the file is gone,
// every operation on it fails.
class File {
 public:
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  virtual ~File();

  // Removes the file. Raises vb::Error 53 "File not found" when it no longer exists and
  // 70 "Permission denied" when it is read-only, in use by another program, or its folder
  // does not let it go; the file is then left as it was.
  virtual void Delete() = 0;
};

// The scripting file-system object ("Scripting.FileSystemObject").
class FileSystemObject {
 public:
  FileSystemObject() = default;
  FileSystemObject(const FileSystemObject&) = delete;
  FileSystemObject& operator=(const FileSystemObject&) = delete;
  virtual ~FileSystemObject();

  // True when path names an existing folder. Never raises for a path that does not exist.
  virtual bool FolderExists(std::string_view path) = 0;
  // True when path names an existing file (not a folder).
  virtual bool FileExists(std::string_view path) = 0;
  // The file object of an existing file. Raises vb::Error 53 "File not found" when there
  // is no file at path.
  virtual std::unique_ptr<File> GetFile(std::string_view path) = 0;
};

struct FolderCreator {
  bool this_user = false;  // the user running the program may create it
  std::string owner;       // the owner of the nearest existing folder above it
};

// The files of a machine: where file-system objects come from, and file copy.
class FileSystem {
 public:
  FileSystem() = default;
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;
  virtual ~FileSystem();

  // A new file-system object (CreateObject("Scripting.FileSystemObject")). Raises
  // vb::Error 429 when none can be created.
  virtual std::unique_ptr<FileSystemObject> CreateFileSystemObject() = 0;

  // FileCopy: copies the file at source to target, replacing a file of that name. Raises
  // vb::Error 53 "File not found" when source is missing, 76 "Path not found" when the
  // target's folder is missing, 70 "Permission denied" when the target is read-only or in
  // use or its folder cannot be written, 75 "Path/File access error" when either path
  // names a folder. A failed copy leaves the target as it was.
  virtual void FileCopy(std::string_view source, std::string_view target) = 0;

  // Who may create the missing folder at path: the user running the program, or else only
  // the owner of the nearest folder above it that exists (usually the administrator, for
  // a folder of an installed program). Raises nothing; a path that exists already is
  // answered for its own folder.
  virtual FolderCreator WhoMayCreate(std::string_view path) = 0;
};

// The machine's own files.
std::unique_ptr<FileSystem> NewPosixFileSystem();

// A path that a program wrote as a folder the platform gave it (in the machine's form, kept
// as it is) followed by names it joined with "\": those separators become "/".
// So the folder /opt/a\b with the added \Startup\ gives /opt/a\b/Startup/.
std::string NativePath(std::string_view folder, std::string_view added);

}  // namespace platform
