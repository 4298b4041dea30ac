// The CSV reader, a character at a time through each line, and the field writer.
#include "cli/csv.h"

namespace cli {

bool CsvReader::Next(std::vector<std::string>& fields, std::size_t& count, std::string& error) {
  std::string_view line;
  count = 0;
  error.clear();
  // An empty line is no record: spreadsheets end a file with one, and a person leaves one.
  do {
    if (!lines_.Next(line)) return false;
  } while (line.empty());
  line_ = lines_.number();
  const auto next_field = [&] {
    if (count == fields.size()) fields.emplace_back();
    fields[count++].clear();
  };
  const auto fault = [&](const char* what) {
    if (error.empty()) error = what;
  };
  next_field();
  enum class State { kStart, kUnquoted, kQuoted, kAfterQuote } state = State::kStart;
  for (;;) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      std::string& field = fields[count - 1];
      switch (state) {
        case State::kStart:
          if (c == '"') {
            state = State::kQuoted;
            break;
          }
          state = State::kUnquoted;
          [[fallthrough]];
        case State::kUnquoted:
          if (c == ',') {
            next_field();
            state = State::kStart;
          } else {
            if (c == '"') fault("a double quote inside a field that does not start with one");
            field += c;
          }
          break;
        case State::kQuoted:
          if (c != '"') {
            field += c;
          } else if (i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            ++i;
          } else {
            state = State::kAfterQuote;
          }
          break;
        case State::kAfterQuote:
          if (c == ',') {
            next_field();
            state = State::kStart;
          } else {
            fault("something other than a comma after the closing double quote of a field");
            field += c;
          }
          break;
      }
    }
    if (state != State::kQuoted) return true;
    // The line break belongs to the quoted field, which goes on on the next line.
    fields[count - 1] += lines_.ending();
    if (!lines_.Next(line)) {
      fault("a quoted field that the input ends in");
      return true;
    }
  }
}

void AppendCsvField(std::string& out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(field);
    return;
  }
  out += '"';
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace cli
