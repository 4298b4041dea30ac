// The lines of an input cut from its blocks, held to a plain reading a byte at a time: every
// kind of line end, lines across the ends of blocks (a carriage return as the last byte of
// one, its line feed the first of the next), lines longer than a block, and a source that
// gives a few bytes a read, as a pipe does.
#include "cli/line_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace cli {
namespace {

// Each line and its end, as LineInput's rule says, a byte at a time; without their ends when
// `typed`, where a carriage return ends its line before a line feed behind it is read.
std::vector<std::string> ByteAtATime(const std::string& input, bool typed) {
  std::vector<std::string> lines;
  std::size_t i = input.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  std::string line;
  for (; i < input.size(); ++i) {
    const char c = input[i];
    if (c != '\n' && c != '\r') {
      line += c;
      continue;
    }
    const bool both = c == '\r' && i + 1 < input.size() && input[i + 1] == '\n';
    lines.push_back(line + "|" + (typed ? "" : both ? "\r\n" : std::string(1, c)));
    line.clear();
    if (both) ++i;
  }
  if (!line.empty()) lines.push_back(line + "|");
  return lines;
}

// A source that gives at most `most` bytes a read.
class Trickle final : public std::streambuf {
 public:
  Trickle(const std::string& text, std::size_t most) : text_(text), most_(most) {}

 protected:
  std::streamsize xsgetn(char* to, std::streamsize count) override {
    const std::size_t n = std::min({static_cast<std::size_t>(count), most_, text_.size() - at_});
    text_.copy(to, n, at_);
    at_ += n;
    return static_cast<std::streamsize>(n);
  }
  int_type underflow() override {
    return at_ < text_.size() ? traits_type::to_int_type(text_[at_]) : traits_type::eof();
  }
  int_type uflow() override {
    return at_ < text_.size() ? traits_type::to_int_type(text_[at_++]) : traits_type::eof();
  }

 private:
  const std::string& text_;
  std::size_t most_;
  std::size_t at_ = 0;
};

std::vector<std::string> Lines(std::istream& in, bool typed) {
  LineInput input(in, typed);
  std::vector<std::string> lines;
  std::string_view line;
  while (input.Next(line)) {
    EXPECT_EQ(input.number(), lines.size() + 1);
    lines.push_back(std::string(line) + "|" + std::string(typed ? "" : input.ending()));
  }
  return lines;
}

TEST(LineInputTest, GivesTheLinesOfAByteAtATimeReadingInBlocksOrAsTyped) {
  constexpr std::size_t kBlock = 1 << 16;
  std::uint64_t state = 0x2545'f491'4f6c'dd1d;
  const auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  const char* const kEnds[] = {"\n", "\r\n", "\r", "\n\r", "\r\r\n"};
  // Short lines with every kind of end, then a long one, past three blocks in all.
  std::string mixed = "\xEF\xBB\xBF";
  while (mixed.size() < 3 * kBlock) {
    mixed.append(next() % 20, static_cast<char>('0' + next() % 10));
    mixed += kEnds[next() % 5];
  }
  mixed += std::string(kBlock + 5, '7') + "\r\n1234.50";
  // A carriage return as the last byte of the first block and its line feed the next one.
  std::string split_pair(kBlock - 1, '5');
  split_pair += "\r\n42\r";
  // A carriage return as the last byte of the first block alone.
  std::string split_alone(kBlock - 1, '5');
  split_alone += "\r42\n";
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"every kind of line end, a line longer than a block", mixed},
      {"a carriage return and its line feed in two blocks", split_pair},
      {"a carriage return alone at the end of a block", split_alone},
      {"lines of short ones, a feed behind a carriage return", "1\r\n\r\n2\n\r3\r\r4"},
      {"nothing but line ends", "\n\r\n\r\r\n\n"},
      {"a byte-order mark alone", "\xEF\xBB\xBF"},
      {"nothing", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool typed : {false, true}) {
      SCOPED_TRACE(typed ? "typed" : "in blocks");
      const std::vector<std::string> expected = ByteAtATime(c.input, typed);
      std::istringstream whole(c.input);
      EXPECT_EQ(Lines(whole, typed), expected);
      for (const std::size_t most : {std::size_t{1}, std::size_t{7}, std::size_t{4093}}) {
        SCOPED_TRACE("reads of at most " + std::to_string(most) + " bytes");
        Trickle trickle(c.input, most);
        std::istream in(&trickle);
        EXPECT_EQ(Lines(in, typed), expected);
      }
    }
  }
}

}  // namespace
}  // namespace cli
