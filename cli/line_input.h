// The lines of a stream, read in large blocks rather than a character or a line at a time,
// so that reading a long input costs little more than the copying of its bytes.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

namespace cli {

class LineInput {
 public:
  explicit LineInput(std::istream& in);

  // The next line, without its line feed and without a carriage return before it; valid
  // until the next call. False at the end of the input. A last line without a line feed
  // is a line too; an input that ends with a line feed has no empty line after it.
  bool Next(std::string_view& line);
  // The 1-based number of the line Next gave last.
  std::size_t number() const { return number_; }
  // Whether that line ended with a carriage return and a line feed.
  bool crlf() const { return crlf_; }

 private:
  // Reads more of the input behind what is left; false when the input has ended.
  bool fill();

  std::streambuf* source_;
  std::string buffer_;
  std::size_t begin_ = 0;  // the first byte not yet given
  std::size_t end_ = 0;    // the end of the bytes read
  bool ended_ = false;
  std::size_t number_ = 0;
  bool crlf_ = false;
};

}  // namespace cli
