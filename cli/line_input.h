// The lines of a stream, read in large blocks rather than a character or a line at a time,
// so that reading a long input costs little more than the copying of its bytes; or, for a
// person typing at a terminal, a line as soon as it is typed.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <string>
#include <string_view>

namespace cli {

class LineInput {
 public:
  // `typed`: the input is read up to the next line end and no further, so that a line is
  // given as soon as it has been typed (a terminal, or an output that a person watches);
  // otherwise in blocks.
  explicit LineInput(std::istream& in, bool typed = false);

  // The next line, without its line end; valid until the next call. A line ends at a line
  // feed, a carriage return, or a carriage return and a line feed, as spreadsheets and
  // editors of every system write them. A UTF-8 byte-order mark in front of the first line
  // is not part of it. False at the end of the input. A last line without a line end is a
  // line too; an input that ends with a line end has no empty line after it.
  bool Next(std::string_view& line) {
    // Nearly every line of a long input ends in a line feed within what has been read.
    if (started_ && !skip_feed_) {
      const std::size_t found = line_end_from(begin_);
      if (found != end_ && buffer_[found] == '\n') {
        line = std::string_view(buffer_.data() + begin_, found - begin_);
        begin_ = found + 1;
        ++number_;
        ending_ = "\n";
        return true;
      }
    }
    return next_line(line);
  }
  // The 1-based number of the line Next gave last.
  std::size_t number() const { return number_; }
  // The line end of that line: "\n", "\r\n", "\r", or empty for a last line without one.
  std::string_view ending() const { return ending_; }

 private:
  // Reads more of the input behind what is left; false when the input has ended.
  bool fill();
  // Next for every line: the first, a line after a carriage return at the end of what was
  // typed, a line that needs more of the input or ends otherwise than in a line feed.
  bool next_line(std::string_view& line);
  // The index of the first line feed or carriage return at or after `from` in what has been
  // read, or end_. Eight bytes at a time, both together: lines of amounts are short, and a
  // call to search for each of them would cost more than the search.
  std::size_t line_end_from(std::size_t from) const {
    constexpr std::uint64_t kEveryByte = 0x0101'0101'0101'0101;
    constexpr std::uint64_t kLow7 = 0x7f * kEveryByte;
    // A high bit in each byte of `word` that is 0.
    const auto zero_bytes = [](std::uint64_t word) {
      return ~(((word & kLow7) + kLow7) | word | kLow7);
    };
    const auto ends_in = [&zero_bytes](std::uint64_t word) {
      return zero_bytes(word ^ ('\n' * kEveryByte)) | zero_bytes(word ^ ('\r' * kEveryByte));
    };
    const char* data = buffer_.data();
    std::size_t i = from;
    if (i + 16 <= end_) {
      // Sixteen bytes at once, which hold nearly every line of amounts with its end, so that
      // the length of the line costs no branch.
      std::uint64_t words[2];
      std::memcpy(words, data + i, sizeof words);
      const std::uint64_t first = ends_in(words[0]);
      const std::uint64_t second = ends_in(words[1]);
      if ((first | second) != 0) {
        const int bit = first != 0 ? std::countr_zero(first) : 64 + std::countr_zero(second);
        return i + static_cast<std::size_t>(bit) / 8;
      }
      i += 16;
    }
    for (; i + 8 <= end_; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, data + i, sizeof word);
      const std::uint64_t ends = ends_in(word);
      if (ends != 0) return i + static_cast<std::size_t>(std::countr_zero(ends)) / 8;
    }
    for (; i < end_; ++i) {
      if (data[i] == '\n' || data[i] == '\r') return i;
    }
    return end_;
  }

  std::streambuf* source_;
  bool typed_;
  std::string buffer_;
  std::size_t begin_ = 0;  // the first byte not yet given
  std::size_t end_ = 0;    // the end of the bytes read
  bool ended_ = false;
  bool started_ = false;    // whether the byte-order mark has been looked for
  bool skip_feed_ = false;  // a carriage return ended the last line; a line feed after it too
  std::size_t number_ = 0;
  std::string_view ending_;
};

}  // namespace cli
