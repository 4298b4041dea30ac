// The batch of `orvel words`: lines or CSV records in, words out through a buffer that is
// written in large blocks, the diagnostics of each line on standard error.
#include "cli/words_batch.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <memory>
#include <ostream>
#include <vector>

#include "cli/csv.h"
#include "cli/line_input.h"
#include "converter/amount.h"
#include "vb/error.h"

namespace cli {
namespace {

constexpr std::string_view kCommand = "orvel words: ";
// The header of the column the words go into, for a CSV file whose column is named.
constexpr std::string_view kWordsHeader = "words";

// Standard output in blocks.
class Output {
 public:
  explicit Output(std::ostream& out) : out_(out) { buffer_.reserve(kBlock + 1024); }
  ~Output() { Flush(); }

  std::string& buffer() { return buffer_; }
  // Writes the block once it is full.
  void Done() {
    if (buffer_.size() >= kBlock) Flush();
  }
  void Flush() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    out_.flush();
    buffer_.clear();
  }

 private:
  static constexpr std::size_t kBlock = 1 << 16;
  std::ostream& out_;
  std::string buffer_;
};

// The messages of a line's conversion, on standard error with its number; a query gets
// the answer of --answer.
class BatchMessageBox final : public vb::MessageBox {
 public:
  BatchMessageBox(std::ostream& err, vb::MsgBoxResult answer) : err_(err), answer_(answer) {}

  void set_line(std::size_t line) { line_ = line; }
  vb::MsgBoxResult Show(const vb::MsgBoxRequest& request) override {
    const bool query = request.buttons == vb::MsgBoxButtons::kOkCancel;
    err_ << kCommand << "line " << line_ << ": [" << request.title.value_or("orvel") << "] "
         << request.prompt;
    if (query) err_ << " (answered " << (answer_ == vb::MsgBoxResult::kOk ? "OK" : "Cancel") << ")";
    err_ << "\n";
    return query ? answer_ : vb::MsgBoxResult::kOk;
  }

 private:
  std::ostream& err_;
  vb::MsgBoxResult answer_;
  std::size_t line_ = 0;
};

// One line's words after its diagnostics, or its error; false when it failed.
class LineWords {
 public:
  LineWords(const WordsSettings& settings, const BatchOptions& options, Console& console,
            Output& output)
      : words_(settings),
        options_(options),
        err_(console.err),
        output_(output),
        box_(std::make_shared<BatchMessageBox>(console.err, options.answer)),
        installed_(box_) {}

  // Appends the words of `amount`, from line `line`, to the output buffer; on an error
  // nothing, and the error goes to standard error.
  bool Append(std::string_view amount, std::size_t line) {
    box_->set_line(line);
    if (!options_.raw && !converter::HasFiguresInFront(amount)) {
      WarnNoFigures(err_, where(line), amount);
    }
    try {
      if (options_.raw) {
        output_.buffer().append(words_.Raw(amount));
      } else {
        words_.AppendFinished(amount, output_.buffer());
      }
      return true;
    } catch (const vb::Error& error) {
      err_ << where(line) << "error " << error.number() << ": " << error.description() << "\n";
      return false;
    }
  }
  void Fail(std::string_view what, std::size_t line) { err_ << where(line) << what << "\n"; }

 private:
  static std::string where(std::size_t line) {
    return std::string(kCommand) + "line " + std::to_string(line) + ": ";
  }

  AmountWords words_;
  const BatchOptions& options_;
  std::ostream& err_;
  Output& output_;
  std::shared_ptr<BatchMessageBox> box_;
  vb::ScopedMessageBox installed_;
};

int Lines(LineInput& lines, LineWords& words, Output& output, bool strict) {
  int status = kExitOk;
  std::string_view line;
  while (lines.Next(line)) {
    if (!words.Append(line, lines.number())) {
      status = kExitFailed;
      if (strict) return status;
    }
    output.buffer() += '\n';
    output.Done();
  }
  return status;
}

// The 0-based index of COLUMN: a number from 1, or a name looked up in the header.
struct Column {
  std::size_t index = 0;
  bool named = false;
};
Column ColumnOf(const std::string& column) {
  Column found;
  if (!column.empty() &&
      std::all_of(column.begin(), column.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(column.data(), column.data() + column.size(), number);
    if (error != std::errc() || number == 0) {
      throw UsageError("--csv: no column " + column + " (columns count from 1)");
    }
    found.index = number - 1;
    return found;
  }
  found.named = true;
  return found;
}

int Records(LineInput& lines, const std::string& column_option, LineWords& words, Output& output,
            bool strict) {
  CsvReader reader(lines);
  std::vector<std::string> fields;
  std::size_t count = 0;
  std::string error;
  Column column = ColumnOf(column_option);
  std::string_view ending;
  int status = kExitOk;
  const auto write_fields = [&] {
    std::string& out = output.buffer();
    for (std::size_t i = 0; i < count; ++i) {
      AppendCsvField(out, fields[i]);
      out += ',';
    }
  };
  while (reader.Next(fields, count, error)) {
    if (ending.empty()) ending = reader.crlf() ? "\r\n" : "\n";
    const auto end = fields.begin() + static_cast<std::ptrdiff_t>(count);
    if (column.named) {
      const auto named = std::find(fields.begin(), end, column_option);
      if (!error.empty() || named == end) {
        throw UsageError("--csv: the header on line " + std::to_string(reader.line()) +
                         " has no column " + column_option);
      }
      column = {static_cast<std::size_t>(named - fields.begin()), false};
      write_fields();
      AppendCsvField(output.buffer(), kWordsHeader);
      output.buffer() += ending;
      continue;
    }
    const std::size_t record = output.buffer().size();
    write_fields();
    bool converted = false;
    if (!error.empty()) {
      words.Fail(error, reader.line());
    } else if (column.index >= count) {
      words.Fail("no column " + std::to_string(column.index + 1) + " (the record has " +
                     std::to_string(count) + ")",
                 reader.line());
    } else {
      // The words go into a field of their own, quoted when the units make them need it.
      const std::size_t at = output.buffer().size();
      converted = words.Append(fields[column.index], reader.line());
      const std::string_view appended = std::string_view(output.buffer()).substr(at);
      if (converted && appended.find_first_of(",\"\r\n") != std::string_view::npos) {
        const std::string words_text(appended);
        output.buffer().resize(at);
        AppendCsvField(output.buffer(), words_text);
      }
    }
    if (!converted) {
      status = kExitFailed;
      if (strict) {
        output.buffer().resize(record);
        return status;
      }
    }
    output.buffer() += ending;
    output.Done();
  }
  return status;
}

}  // namespace

void WarnNoFigures(std::ostream& err, std::string_view where, std::string_view amount) {
  err << where << "warning: «" << amount << "» has no figures in front and reads as 0\n";
}

int WordsBatch(const WordsSettings& settings, const BatchOptions& options, Console& console) {
  std::istream empty(nullptr);
  LineInput lines(console.input != nullptr ? *console.input : empty);
  Output output(console.out);
  LineWords words(settings, options, console, output);
  if (!options.column.empty()) return Records(lines, options.column, words, output, options.strict);
  return Lines(lines, words, output, options.strict);
}

}  // namespace cli
