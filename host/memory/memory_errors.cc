// The in-memory document's errors about its files, each description written once.
#include "host/memory/memory_errors.h"

#include <cerrno>
#include <string>

namespace host::memory {

vb::Error invalid_document(std::string_view problem) {
  return vb::invalid_procedure_call("Invalid document: " + std::string(problem));
}
vb::Error cannot_save(std::string_view problem) {
  return vb::invalid_procedure_call("Cannot save the document: " + std::string(problem));
}
vb::Error file_not_found(std::string_view path) {
  return vb::file_not_found("File not found: " + std::string(path));
}
vb::Error file_access_error(std::string_view path) {
  return vb::path_file_access_error("Path/File access error: " + std::string(path));
}
vb::Error read_error(const files::FileError& error) {
  if (error.error_number() == ENOENT) return file_not_found(error.path());
  return file_access_error(error.what());
}
vb::Error save_error(const files::FileError& error) { return file_access_error(error.what()); }

}  // namespace host::memory
