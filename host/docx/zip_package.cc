// The zip package over libzip: the file read into memory once and opened from there, so
// that saving never depends on the input file staying as it was. Writing first deflates each
// part as its writer gives it (zlib, at the fastest level, so that no part is held whole),
// then lets libzip build the new package in memory from those bytes (it copies every entry
// it does not replace with its compressed bytes as they are, and the deflated parts as they
// are too) and saves it with files/save_file.h.
#include "host/docx/zip_package.h"

#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "files/save_file.h"
#include "host/memory/memory_errors.h"

namespace docx {
namespace {

using host::memory::file_access_error;
using host::memory::invalid_document;

// The deflate level of a replaced or added entry. libzip would take the best compression
// (9), which costs some four times as long as the fastest on a large main document part
// for a file about a fifth smaller; the entries kept keep their bytes, whatever they were
// compressed with.
constexpr zip_uint32_t kCompressionLevel = 1;

struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

struct SourceFreer {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};

// A part compressed as its writer gave it: raw deflate, with the size and CRC of what went in.
struct CompressedPart {
  std::string bytes;
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
};

CompressedPart compress_part(const std::string& path, const PartWriter& writer) {
  const auto cannot_build = [&path](const char* reason) {
    return file_access_error(path + ": cannot build the new package: " + reason);
  };
  CompressedPart part;
  z_stream stream{};
  if (deflateInit2(&stream, static_cast<int>(kCompressionLevel), Z_DEFLATED, -MAX_WBITS, 8,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    throw cannot_build("cannot start compressing");
  }
  struct Ender {
    z_stream* stream;
    ~Ender() { deflateEnd(stream); }
  } ender{&stream};
  std::vector<unsigned char> out(1 << 16);
  const auto pump = [&](std::string_view in, int flush) {
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    stream.avail_in = static_cast<uInt>(in.size());
    do {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      if (deflate(&stream, flush) == Z_STREAM_ERROR) throw cannot_build("compressing failed");
      part.bytes.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
    } while (stream.avail_out == 0);
  };
  writer([&](std::string_view piece) {
    // Fed in slices that zlib's 32-bit counts hold.
    for (std::size_t at = 0; at < piece.size(); at += 1 << 30) {
      const std::string_view slice = piece.substr(at, 1 << 30);
      part.crc = static_cast<std::uint32_t>(crc32(
          part.crc, reinterpret_cast<const Bytef*>(slice.data()), static_cast<uInt>(slice.size())));
      part.size += slice.size();
      pump(slice, Z_NO_FLUSH);
    }
  });
  pump({}, Z_FINISH);
  return part;
}

// A source that gives libzip a compressed part as it is: its stat names the method, the
// sizes and the CRC, so that libzip copies it into the package without compressing again.
struct RawPartSource {
  const CompressedPart* part;
  std::size_t at = 0;
  std::time_t mtime = std::time(nullptr);
};

zip_int64_t raw_part_source(void* state, void* data, zip_uint64_t length,
                            zip_source_cmd_t command) {
  auto* source = static_cast<RawPartSource*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      source->at = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length),
                                                  source->part->bytes.size() - source->at);
      std::memcpy(data, source->part->bytes.data() + source->at, n);
      source->at += n;
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->valid =
          ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_MTIME;
      st->size = source->part->size;
      st->comp_size = source->part->bytes.size();
      st->crc = source->part->crc;
      st->comp_method = ZIP_CM_DEFLATE;
      st->mtime = source->mtime;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: {
      zip_error_t error;
      zip_error_init(&error);
      const zip_int64_t size = zip_error_to_data(&error, data, length);
      zip_error_fini(&error);
      return size;
    }
    case ZIP_SOURCE_FREE:
      delete source;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      return -1;
  }
}

// Writes to the open file `fd` the package read as `bytes` with `parts` replaced or added.
// libzip builds it in a buffer source that starts as a copy of `bytes` and holds the new
// package once the archive is closed. The source owns its copy: libzip keeps the package's
// unchanged beginning in place, in the buffer it read, and frees that with the new package.
void write_rewritten(int fd, const std::string& path, const std::string& bytes,
                     const std::map<std::string, CompressedPart>& parts) {
  const auto cannot_build = [&path](const char* reason) {
    return file_access_error(path + ": cannot build the new package: " + reason);
  };
  void* copy = std::malloc(bytes.size());
  if (!copy) throw cannot_build("out of memory");
  std::memcpy(copy, bytes.data(), bytes.size());
  zip_error_t error;
  zip_error_init(&error);
  std::unique_ptr<zip_source_t, SourceFreer> source(
      zip_source_buffer_create(copy, bytes.size(), 1, &error));
  if (!source) std::free(copy);
  ArchivePtr archive(source ? zip_open_from_source(source.get(), 0, &error) : nullptr);
  if (!archive) {
    const std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw cannot_build(reason.c_str());
  }
  zip_error_fini(&error);
  zip_source_keep(source.get());  // the archive holds the source too
  for (const auto& [name, compressed] : parts) {
    auto* state = new RawPartSource{&compressed};
    zip_source_t* part = zip_source_function(archive.get(), raw_part_source, state);
    if (!part) {
      delete state;
      throw cannot_build(zip_strerror(archive.get()));
    }
    zip_int64_t index = zip_name_locate(archive.get(), name.c_str(), ZIP_FL_NOCASE);
    if (index >= 0) {
      if (zip_file_replace(archive.get(), static_cast<zip_uint64_t>(index), part, 0) != 0) {
        index = -1;
      }
    } else {
      index = zip_file_add(archive.get(), name.c_str(), part, ZIP_FL_ENC_UTF_8);
    }
    if (index < 0) {
      zip_source_free(part);
      throw cannot_build(zip_strerror(archive.get()));
    }
    // Deflated already: the entry says so, and libzip copies the bytes as they are.
    if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                 kCompressionLevel) != 0) {
      throw cannot_build(zip_strerror(archive.get()));
    }
  }
  if (zip_close(archive.get()) != 0) throw cannot_build(zip_strerror(archive.get()));
  static_cast<void>(archive.release());

  if (zip_source_open(source.get()) != 0) {
    throw cannot_build(zip_error_strerror(zip_source_error(source.get())));
  }
  std::vector<char> buffer(1 << 16);
  zip_int64_t n = 0;
  while ((n = zip_source_read(source.get(), buffer.data(), buffer.size())) > 0) {
    files::WriteAll(fd, std::string_view(buffer.data(), static_cast<std::size_t>(n)), path);
  }
  zip_source_close(source.get());
  if (n < 0) throw cannot_build(zip_error_strerror(zip_source_error(source.get())));
}

// The first bytes of an OLE compound file: a Word 97-2003 document, or a Word 2007 or later
// document encrypted with a password, whose package is a stream "EncryptedPackage" inside.
constexpr std::string_view kCompoundFileSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr std::u16string_view kEncryptedStreamName = u"EncryptedPackage";

// Refuses a compound file with what it is, as no zip reader can tell.
void refuse_compound_file(const std::string& path, const std::string& bytes) {
  if (!bytes.starts_with(kCompoundFileSignature)) return;
  std::string encrypted_name;  // as the file's directory writes it: UTF-16, low byte first
  for (const char16_t c : kEncryptedStreamName) {
    encrypted_name += static_cast<char>(c & 0xFF);
    encrypted_name += static_cast<char>(c >> 8);
  }
  if (bytes.find(encrypted_name) != std::string::npos) {
    throw invalid_document(path +
                           " is an encrypted document: it can be filled only once it is saved "
                           "without a password");
  }
  throw invalid_document(path +
                         " is not a Word 2007 or later document but an OLE compound file (a "
                         "Word 97-2003 document, say)");
}

// Refuses a package with two entries of one name, ASCII letter case aside as part names
// are compared: readers disagree on which one is the part.
void refuse_duplicate_entries(const std::string& path, zip_t* archive) {
  std::set<std::string> names;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (!name) continue;
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(), [](char c) {
      return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    if (!names.insert(folded).second) {
      throw invalid_document(path + " holds two entries named " + name +
                             ", which is refused as readers differ on which one counts");
    }
  }
}

// An entry's name as a message shows it: a control character as \xNN, so that the message
// stays one line whatever the name holds.
std::string shown_name(std::string_view name) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      shown += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
    } else {
      shown += c;
    }
  }
  return shown;
}

// Why an entry of this name is refused, or nothing: a name that a program unpacking the
// package would take for a place outside its folder, or one that no part can have.
const char* unsafe_name(std::string_view name) {
  if (name.starts_with('/')) return "its name is an absolute path";
  if (name.find('\\') != std::string_view::npos) return "its name holds a backslash";
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
    return "its name begins with a drive letter";
  }
  if (std::any_of(name.begin(), name.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
    return "its name holds a control character";
  }
  for (std::size_t begin = 0; begin <= name.size();) {
    const std::size_t slash = std::min(name.find('/', begin), name.size());
    if (name.substr(begin, slash - begin) == "..") return "its name leads out of the package";
    begin = slash + 1;
  }
  return nullptr;
}

// Refuses an entry that is unsafe to pass on: a name that leads out of the folder it is
// unpacked in, or a symbolic link, which an unpacking program would follow.
void refuse_unsafe_entries(const std::string& path, zip_t* archive) {
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* name = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    if (!name) continue;
    const char* reason = unsafe_name(name);
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (!reason && zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK) {
      reason = "it is a symbolic link";
    }
    if (reason) {
      throw invalid_document(path + " holds an entry named " + shown_name(name) +
                             ", which is refused as " + reason);
    }
  }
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
  try {
    state->bytes = files::ReadRegularFile(path);
  } catch (const files::FileError& error) {
    throw host::memory::read_error(error);
  }
  refuse_compound_file(path, state->bytes);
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
  refuse_duplicate_entries(path, archive);
  refuse_unsafe_entries(path, archive);
  return ZipPackage(std::move(state));
}

bool ZipPackage::Has(std::string_view name) const {
  return zip_name_locate(state_->archive.get(), std::string(name).c_str(), ZIP_FL_NOCASE) >= 0;
}

std::vector<std::string> ZipPackage::Names() const {
  std::vector<std::string> names;
  const zip_int64_t count = zip_get_num_entries(state_->archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    if (const char* name = zip_get_name(state_->archive.get(), static_cast<zip_uint64_t>(i), 0)) {
      names.emplace_back(name);
    }
  }
  return names;
}

std::string ZipPackage::ReadPart(std::string_view name, std::uint64_t cap) const {
  zip_t* archive = state_->archive.get();
  const std::string entry(name);
  const zip_int64_t index = zip_name_locate(archive, entry.c_str(), ZIP_FL_NOCASE);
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
                       const std::map<std::string, PartWriter>& parts) const {
  std::map<std::string, CompressedPart> compressed;
  for (const auto& [name, writer] : parts) compressed.emplace(name, compress_part(path, writer));
  try {
    files::SaveFile(path, [&](int fd) {
      if (compressed.empty()) {
        files::WriteAll(fd, state_->bytes, path);
      } else {
        write_rewritten(fd, path, state_->bytes, compressed);
      }
    });
  } catch (const files::FileError& error) {
    throw host::memory::save_error(error);
  }
}

}  // namespace docx
