// The lines of a stream, read in large blocks rather than a character or a line at a time,
// so that reading a long input costs little more than the copying of its bytes; or, for a
// person typing at a terminal, a line as soon as it is typed.
#pragma once

#include <cstddef>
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
  bool Next(std::string_view& line);
  // The 1-based number of the line Next gave last.
  std::size_t number() const { return number_; }
  // The line end of that line: "\n", "\r\n", "\r", or empty for a last line without one.
  std::string_view ending() const { return ending_; }

 private:
  // Reads more of the input behind what is left; false when the input has ended.
  bool fill();
  // The index of the first line feed at or after `from` in what has been read, or end_.
  std::size_t feed_from(std::size_t from);

  std::streambuf* source_;
  bool typed_;
  std::string buffer_;
  std::size_t begin_ = 0;  // the first byte not yet given
  std::size_t end_ = 0;    // the end of the bytes read
  bool ended_ = false;
  bool started_ = false;    // whether the byte-order mark has been looked for
  bool skip_feed_ = false;  // a carriage return ended the last line; a line feed after it too
  std::size_t feed_ = 0;    // the first line feed at or after begin_, while feed_known_
  bool feed_known_ = false;
  std::size_t number_ = 0;
  std::string_view ending_;
};

}  // namespace cli
