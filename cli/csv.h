// Comma-separated values as RFC 4180 writes them: records of fields split by commas, a
// field in double quotes when it holds a comma, a double quote or a line break, a double
// quote inside it written twice. The reader takes a line feed, a carriage return, or both
// as the end of a record, line breaks inside quotes as part of the field, and skips empty
// lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/line_input.h"

namespace cli {

class CsvReader {
 public:
  explicit CsvReader(LineInput& lines) : lines_(lines) {}

  // Reads the next record into the first `count` entries of `fields` (whose texts keep
  // their room from record to record); false at the end of the input. `error` is empty for
  // a sound record and otherwise says what is wrong with it: a double quote inside a field
  // that does not start with one, anything but a comma after a closing quote, a quoted
  // field that the input ends in. The fields of a faulty record are read as well as they go.
  bool Next(std::vector<std::string>& fields, std::size_t& count, std::string& error);
  // The line the last record starts on, counted from 1.
  std::size_t line() const { return line_; }
  // The line end of the last record: "\n", "\r\n", "\r", or empty at the end of the input.
  std::string_view ending() const { return lines_.ending(); }

 private:
  LineInput& lines_;
  std::size_t line_ = 0;
};

// Appends `field` to `out` as a field of a record, quoted when it must be.
void AppendCsvField(std::string& out, std::string_view field);

}  // namespace cli
