// The in-memory document's errors, each description written once.
#include "host/memory/memory_errors.h"

#include <cerrno>
#include <string>

namespace host::memory {

vb::Error no_document() {
  return vb::Error(4248, "This command is not available because no document is open.");
}
vb::Error missing_member() {
  return vb::Error(5941, "The requested member of the collection does not exist.");
}
vb::Error object_deleted() { return vb::Error(5825, "Object has been deleted."); }
vb::Error value_out_of_range() { return vb::Error(4608, "Value out of range"); }
vb::Error bookmark_not_found() { return vb::Error(5101, "This bookmark does not exist."); }
vb::Error bad_bookmark_name() { return vb::Error(5828, "Bad bookmark name."); }
vb::Error variable_exists() { return vb::Error(5903, "The variable name already exists."); }
vb::Error invalid_document(std::string_view problem) {
  return vb::invalid_procedure_call("Invalid document: " + std::string(problem));
}
vb::Error cannot_save(std::string_view problem) {
  return vb::invalid_procedure_call("Cannot save the document: " + std::string(problem));
}
vb::Error file_not_found(std::string_view path) {
  return vb::Error(53, "File not found: " + std::string(path));
}
vb::Error file_access_error(std::string_view path) {
  return vb::Error(75, "Path/File access error: " + std::string(path));
}
vb::Error read_error(const files::FileError& error) {
  if (error.error_number() == ENOENT) return file_not_found(error.path());
  return file_access_error(error.what());
}
vb::Error save_error(const files::FileError& error) { return file_access_error(error.what()); }

}  // namespace host::memory
