// Lines cut from blocks of the input; what is left of a block moves to the front before the
// next block is read behind it.
#include "cli/line_input.h"

#include <cstring>

namespace cli {
namespace {

constexpr std::size_t kBlockBytes = 1 << 16;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

LineInput::LineInput(std::istream& in, bool typed)
    : source_(in.rdbuf()), typed_(typed), buffer_(kBlockBytes, '\0') {}

bool LineInput::fill() {
  if (ended_ || source_ == nullptr) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) buffer_.resize(2 * buffer_.size());
  if (typed_) {
    // Up to the next line end: a terminal gives what has been typed, and nothing more is
    // waited for.
    const std::size_t start = end_;
    while (end_ < buffer_.size()) {
      const int c = source_->sbumpc();
      if (c == std::char_traits<char>::eof()) break;
      buffer_[end_++] = static_cast<char>(c);
      if (c == '\n' || c == '\r') break;
    }
    if (end_ == start) ended_ = true;
    return !ended_;
  }
  const std::streamsize read =
      source_->sgetn(buffer_.data() + end_, static_cast<std::streamsize>(buffer_.size() - end_));
  if (read <= 0) {
    ended_ = true;
    return false;
  }
  end_ += static_cast<std::size_t>(read);
  return true;
}

bool LineInput::next_line(std::string_view& line) {
  if (!started_) {
    started_ = true;
    const auto read = [this] { return std::string_view(buffer_.data() + begin_, end_ - begin_); };
    while (read().size() < kByteOrderMark.size() && kByteOrderMark.starts_with(read()) && fill()) {
    }
    if (read().starts_with(kByteOrderMark)) begin_ += kByteOrderMark.size();
  }
  if (skip_feed_) {
    skip_feed_ = false;
    if (begin_ == end_) fill();
    if (begin_ < end_ && buffer_[begin_] == '\n') ++begin_;
  }
  std::size_t searched = begin_;
  for (;;) {
    const std::size_t found = line_end_from(searched);
    const char* data = buffer_.data();
    std::size_t line_end = found;
    if (found == end_) {
      searched = end_ - begin_;  // where the search goes on once the rest has moved
      if (fill()) continue;
      if (begin_ == end_) return false;
      line_end = end_;
      ending_ = "";
    } else if (data[found] == '\n') {
      ending_ = "\n";
    } else if (found + 1 < end_) {
      ending_ = data[found + 1] == '\n' ? "\r\n" : "\r";
    } else if (typed_) {
      // What follows is not typed yet: a line feed after it is skipped when it comes.
      ending_ = "\r";
      skip_feed_ = true;
    } else {
      searched = found - begin_;  // the carriage return again, once the rest has moved
      if (fill()) continue;
      line_end = searched;
      ending_ = "\r";
    }
    const std::size_t next = line_end + ending_.size();
    line = std::string_view(buffer_.data() + begin_, line_end - begin_);
    begin_ = next;
    ++number_;
    return true;
  }
}

}  // namespace cli
