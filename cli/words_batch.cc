// The batch of `orvel words`: lines or CSV records in, words out through a buffer that is
// written in large blocks (or a line at a time for a terminal), the diagnostics of each
// line on standard error, and each line's status.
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

// Standard output in blocks, or a line at a time where a person watches it. A write that
// fails raises OutputError.
class Output {
 public:
  Output(std::ostream& out, bool by_line) : out_(out), by_line_(by_line) {
    buffer_.reserve(kBlock + 1024);
  }

  std::string& buffer() { return buffer_; }
  // A line or record is complete: written at once for a terminal, else once the block is
  // full.
  void Done() {
    if (by_line_ || buffer_.size() >= kBlock) Flush();
  }
  void Flush() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
    CheckWritten(out_, "standard output");
  }

 private:
  static constexpr std::size_t kBlock = 1 << 16;
  std::ostream& out_;
  bool by_line_;
  std::string buffer_;
};

// The messages of a line's conversion, on standard error with its number; a query gets
// the answer of --answer.
class BatchMessageBox final : public vb::MessageBox {
 public:
  BatchMessageBox(std::ostream& err, vb::MsgBoxResult answer) : err_(err), answer_(answer) {}

  // The next line begins.
  void set_line(std::size_t line) {
    line_ = line;
    cancelled_ = false;
  }
  // Whether a query of this line was answered Cancel.
  bool cancelled() const { return cancelled_; }
  vb::MsgBoxResult Show(const vb::MsgBoxRequest& request) override {
    const bool query = request.buttons == vb::MsgBoxButtons::kOkCancel;
    err_ << kCommand << "line " << line_ << ": [" << request.title.value_or("orvel") << "] "
         << request.prompt;
    if (query) err_ << " (answered " << (answer_ == vb::MsgBoxResult::kOk ? "OK" : "Cancel") << ")";
    err_ << "\n";
    if (query && answer_ == vb::MsgBoxResult::kCancel) cancelled_ = true;
    return query ? answer_ : vb::MsgBoxResult::kOk;
  }

 private:
  std::ostream& err_;
  vb::MsgBoxResult answer_;
  std::size_t line_ = 0;
  bool cancelled_ = false;
};

// One line's words after its diagnostics, or its error, with the line's status.
class LineWords {
 public:
  LineWords(const amount_words::WordsSettings& settings, const BatchOptions& options,
            Console& console, Output& output)
      : words_(settings),
        options_(options),
        err_(console.err),
        output_(output),
        box_(std::make_shared<BatchMessageBox>(console.err, options.answer)),
        installed_(box_) {}

  // Appends the words of `amount`, from line `line`, to the output buffer; on an error
  // nothing, and the error goes to standard error. kExitOk when the words are as asked,
  // kExitNotAsAsked for an error of the engine, an amount that has no figures or holds
  // digits of another script, and a query answered Cancel.
  int Append(std::string_view amount, std::size_t line) {
    box_->set_line(line);
    // Plain figures are ASCII digits with one in front, which the leading-number rule reads
    // as they are written: they have nothing to warn of.
    const amount_words::AmountWords::Figures figures = amount_words::AmountWords::Read(amount);
    bool warned = false;
    if (!options_.raw && !figures.plain) warned = WarnOfReading(err_, line, amount);
    const std::size_t written = output_.buffer().size();
    try {
      if (options_.raw) {
        output_.buffer().append(words_.Raw(amount));
      } else {
        words_.AppendFinished(figures, output_.buffer());
      }
    } catch (const vb::Error& error) {
      output_.buffer().resize(written);
      err_ << where(line) << "error " << error.number() << ": " << error.description() << "\n";
      return kExitNotAsAsked;
    }
    return warned || box_->cancelled() ? kExitNotAsAsked : kExitOk;
  }
  // Says on standard error what is wrong with line `line`.
  void Fail(std::string_view what, std::size_t line) { err_ << where(line) << what << "\n"; }

 private:
  static std::string where(std::size_t line) {
    return std::string(kCommand) + "line " + std::to_string(line) + ": ";
  }

  amount_words::AmountWords words_;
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
    const std::size_t written = output.buffer().size();
    const int line_status = words.Append(line, lines.number());
    status = FirstFailure(status, line_status);
    if (strict && line_status != kExitOk) {
      output.buffer().resize(written);  // the line that ends the command is not written
      break;
    }
    output.buffer() += '\n';
    output.Done();
  }
  output.Flush();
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

// The records of a CSV file, each written with its words in the column after the header's
// last (or, without a header, after the first record's last): a shorter record is filled
// with empty fields up to it, the fields a longer record has beyond the header follow the
// words, and such a record is warned of.
int Records(LineInput& lines, const std::string& column_option, LineWords& words, Output& output,
            bool strict) {
  CsvReader reader(lines);
  std::vector<std::string> fields;
  std::size_t count = 0;
  std::size_t width = 0;  // the fields of the header or of the first record
  std::string error;
  Column column = ColumnOf(column_option);
  std::string_view ending;
  int status = kExitOk;
  while (reader.Next(fields, count, error)) {
    if (ending.empty()) ending = reader.ending() == "\r\n" ? "\r\n" : "\n";
    const auto end = fields.begin() + static_cast<std::ptrdiff_t>(count);
    std::string& out = output.buffer();
    if (column.named) {
      const auto named = std::find(fields.begin(), end, column_option);
      if (!error.empty() || named == end) {
        throw UsageError("--csv: the header on line " + std::to_string(reader.line()) +
                         " has no column " + column_option);
      }
      column = {static_cast<std::size_t>(named - fields.begin()), false};
      width = count;
      for (std::size_t i = 0; i < count; ++i) {
        AppendCsvField(out, fields[i]);
        out += ',';
      }
      AppendCsvField(out, kWordsHeader);
      out += ending;
      continue;
    }
    if (width == 0) width = std::max(count, column.index + 1);
    const std::size_t record = out.size();
    for (std::size_t i = 0; i < width; ++i) {
      if (i < count) AppendCsvField(out, fields[i]);
      out += ',';
    }
    int line_status = kExitOk;
    if (!error.empty()) {
      words.Fail(error, reader.line());
      line_status = kExitUsage;
    } else if (column.index >= count) {
      words.Fail("no column " + std::to_string(column.index + 1) + " (the record has " +
                     std::to_string(count) + ")",
                 reader.line());
      line_status = kExitUsage;
    } else {
      // The words go into a field of their own, quoted when the units make them need it.
      const std::size_t at = out.size();
      line_status = words.Append(fields[column.index], reader.line());
      const std::string_view appended = std::string_view(out).substr(at);
      if (appended.find_first_of(",\"\r\n") != std::string_view::npos) {
        const std::string words_text(appended);
        out.resize(at);
        AppendCsvField(out, words_text);
      }
      if (count > width) {
        words.Fail("warning: the record has " + std::to_string(count) + " fields and the " +
                       "first " + std::to_string(width) + "; its words are in column " +
                       std::to_string(width + 1) + ", its fields from " +
                       std::to_string(width + 1) + " on after them",
                   reader.line());
        line_status = FirstFailure(line_status, kExitFailed);
      }
    }
    for (std::size_t i = width; i < count; ++i) {
      out += ',';
      AppendCsvField(out, fields[i]);
    }
    status = FirstFailure(status, line_status);
    if (strict && line_status != kExitOk) {
      out.resize(record);
      break;
    }
    out += ending;
    output.Done();
  }
  output.Flush();
  return status;
}

// A unit text with a line break would break the one line of words of each amount.
void RefuseLineBreaks(const amount_words::WordsSettings& settings) {
  const struct {
    const char* option;
    const std::string& text;
  } units[] = {{"--unit1", settings.unit1}, {"--unit2", settings.unit2}};
  for (const auto& unit : units) {
    if (unit.text.find_first_of("\r\n") != std::string::npos) {
      throw UsageError(std::string(unit.option) +
                       ": a unit text with a line break would break the one line of words "
                       "for each amount of --batch");
    }
  }
}

}  // namespace

bool WarnOfReading(std::ostream& err, std::size_t line, std::string_view amount) {
  const auto where = [&]() -> std::ostream& {
    err << kCommand;
    if (line != 0) err << "line " << line << ": ";
    return err;
  };
  if (converter::HoldsOtherDigits(amount)) {
    std::string text;
    try {
      text = converter::AmountText(amount);
    } catch (const vb::Error&) {
      return false;  // the error of the reading says it instead
    }
    where() << "warning: «" << amount << "» holds digits that are not 0–9 and reads as " << text
            << "\n";
    return true;
  }
  if (!converter::HasFiguresInFront(amount)) {
    where() << "warning: «" << amount << "» has no figures in front and reads as 0\n";
    return true;
  }
  return false;
}

int WordsBatch(const amount_words::WordsSettings& settings, const BatchOptions& options,
               Console& console) {
  if (options.column.empty() && !options.raw) RefuseLineBreaks(settings);
  std::istream empty(nullptr);
  const bool typed = console.terminal != nullptr || console.out_terminal;
  LineInput lines(console.input != nullptr ? *console.input : empty, typed);
  Output output(console.out, console.out_terminal);
  LineWords words(settings, options, console, output);
  if (!options.column.empty()) return Records(lines, options.column, words, output, options.strict);
  return Lines(lines, words, output, options.strict);
}

}  // namespace cli
