// Saving a file whole and reading one that may be anything: the one way every file Orvel
// writes (documents, the registry store) reaches the disk, and the one way a file the user
// names is read without hanging on a pipe or a device.
//
// A save writes a new file in the target's folder, flushes it to the disk and renames it
// over the target, so readers see the old file or the new one whole and never a part. The
// new file is unnamed while it is written (O_TMPFILE) and gets a name only to be renamed a
// moment later, so a process killed during a save leaves nothing behind; where the file
// system has no unnamed files, a name of our own created exclusively serves instead. Names
// of our own read ".TARGET.orvel-PID-XXXXXX"; each save removes those of processes that no
// longer run. A symbolic link is written through: the file it points to is replaced, beside
// itself, and the link stays. The new file gets the mode of the file it replaces (a new
// one the process's umask), and its owner and group where the process may give them. A
// file-size limit fails the save (EFBIG) instead of ending the
// process with SIGXFSZ.
//
// Errors: every failure of the file system raises FileError with the errno, the file and
// what could not be done; nothing is left behind then and the target is as it was.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace files {

// A failure of the file system: the file, what could not be done to it and why.
// what() reads "FILE: cannot ACTION: REASON".
class FileError : public std::runtime_error {
 public:
  // The reason is the system's text for the errno.
  FileError(int error_number, const std::string& path, const std::string& action);
  // A reason of our own for a failure that has no errno of its own, with the errno closest
  // to it (EINVAL for a file that is not a regular file).
  FileError(int error_number, const std::string& path, const std::string& action,
            const std::string& reason);

  int error_number() const { return error_number_; }
  const std::string& path() const { return path_; }

 private:
  int error_number_;
  std::string path_;
};

// How a save makes its new file.
enum class NewFile {
  kUnnamed,  // unnamed while written, where the file system allows it, else kNamed
  kNamed,    // always under a name of our own, created exclusively
};

// Fills the new file: writes its content to the open descriptor, raising FileError (through
// WriteAll, say) when that fails. Whatever it raises ends the save and passes through.
using Writer = std::function<void(int fd)>;

// Replaces the file at `path` (the file at the end of its links) by the one that `write`
// fills. Refuses before anything is written when the target exists and is not a regular
// file ("Is a directory", "not a regular file") or is read-only (EACCES, "the file is
// read-only"; see IsReadOnly). Raises FileError or what `write` raises.
void SaveFile(const std::string& path, const Writer& write, NewFile how = NewFile::kUnnamed);
// The same with the whole content at hand.
void SaveFile(const std::string& path, std::string_view content, NewFile how = NewFile::kUnnamed);

// Whether the file at `path` (links followed) exists and is read-only, as a word processor
// refuses to save over it: its mode gives no one the right to write it, or gives it not to
// this process. The administrator, whom the system lets write any file, is refused a file
// that no one may write too, because the rename of a save would replace it all the same.
bool IsReadOnly(const std::string& path);

// Writes all of `bytes` to `fd`, raising FileError for `path` when a write fails.
void WriteAll(int fd, std::string_view bytes, const std::string& path);

// The file that `path` names once its symbolic links are followed, each relative to the
// link's folder; `path` itself when it is no link. A link to nothing gives the path it
// names. Raises FileError ELOOP past 40 links.
std::string FollowLinks(const std::string& path);

// The whole content of the regular file at `path`, links followed. Opened without waiting,
// so that a FIFO or a device is refused (EINVAL, "not a regular file") instead of hanging.
// Raises FileError (ENOENT when there is no such file).
std::string ReadRegularFile(const std::string& path);

// The new files of our own naming beside `target` that a save left when its process was
// ended between naming its new file and renaming it: removed. Every save calls it; it fails
// quietly.
void RemoveStaleFiles(const std::string& target);

}  // namespace files
