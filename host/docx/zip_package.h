// A .docx file as a zip package: the file's bytes read once, its parts read on demand with
// a size cap, and the package written back to disk with some parts replaced or added and
// every other entry copied exactly as it was (compressed bytes included).
//
// Errors: file_not_found() and file_access_error() (host/memory/memory_errors.h) for the
// file system, invalid_document() for a file that is not a zip package, a missing part or a
// part past the size cap.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace docx {

// The largest uncompressed part that is read, declared or actual: 256 MiB.
inline constexpr std::uint64_t kMaxPartSize = std::uint64_t{256} << 20;

// A part to be written: it gives its bytes a piece at a time to the sink it is handed, so
// that the part is never held whole (it is compressed as it comes).
using PartWriter = std::function<void(const std::function<void(std::string_view)>& sink)>;

class ZipPackage {
 public:
  // Reads the file at `path` whole and opens it as a zip package. Raises file_not_found()
  // when there is no such file, read_error() when it cannot be read or is not a regular
  // file (a FIFO is refused without waiting for a writer), and invalid_document() when it is
  // not a zip package (saying so of an encrypted document and of another compound file) or
  // holds two entries of one name (ASCII letter case aside) or an entry that is unsafe to
  // pass on: a name with a ".." segment, a leading "/", a backslash, a drive letter or a
  // control character, or a symbolic link (its Unix mode in the external attributes).
  static ZipPackage Read(const std::string& path);

  ZipPackage(ZipPackage&&) noexcept;
  ZipPackage& operator=(ZipPackage&&) noexcept;
  ~ZipPackage();

  // Whether an entry of this name (no leading "/"; ASCII letter case aside, as part names are
  // compared) exists. Every look-up of a name compares so.
  bool Has(std::string_view name) const;
  // The names of the entries, in the order of the package.
  std::vector<std::string> Names() const;
  // The uncompressed bytes of the entry. Raises invalid_document() when there is no such
  // entry, when its declared or its actual size passes `cap`, or when it cannot be read.
  std::string ReadPart(std::string_view name, std::uint64_t cap = kMaxPartSize) const;
  // Writes the package to `path`: the entries of `parts` replace the entries of the same
  // name or are added behind the others, compressed at the fastest deflate level as their
  // writers give them, before anything is written; every other entry is copied unchanged,
  // and with no parts the file is the one read, byte for byte. The file is saved as
  // files/save_file.h saves (a new file beside the file that `path` ends at, renamed into
  // place only when complete, nothing left behind otherwise), so `path` is either left as it
  // was or replaced whole. What a writer raises comes out as it is, nothing written. Raises
  // save_error() with what failed and why when the file cannot be written,
  // file_access_error() when the package cannot be built.
  void Write(const std::string& path, const std::map<std::string, PartWriter>& parts) const;

 private:
  struct State;
  explicit ZipPackage(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace docx
