// Lines cut from blocks of the input; what is left of a block moves to the front before the
// next block is read behind it. A line feed is looked for once per block and kept, so that
// an input with carriage returns alone costs no search through the whole block per line.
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
  feed_known_ = false;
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

std::size_t LineInput::feed_from(std::size_t from) {
  if (!feed_known_ || (feed_ < from && feed_ != end_)) {
    const auto* feed =
        static_cast<const char*>(std::memchr(buffer_.data() + from, '\n', end_ - from));
    feed_ = feed != nullptr ? static_cast<std::size_t>(feed - buffer_.data()) : end_;
    feed_known_ = true;
  }
  return feed_;
}

bool LineInput::Next(std::string_view& line) {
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
    const std::size_t feed = feed_from(searched);
    const auto* data = buffer_.data();
    const auto* carriage =
        static_cast<const char*>(std::memchr(data + searched, '\r', feed - searched));
    std::size_t line_end = 0;
    std::size_t next = 0;
    if (carriage != nullptr) {
      line_end = static_cast<std::size_t>(carriage - data);
      if (line_end + 1 < end_) {
        ending_ = data[line_end + 1] == '\n' ? "\r\n" : "\r";
      } else if (typed_) {
        // What follows is not typed yet: a line feed after it is skipped when it comes.
        ending_ = "\r";
        skip_feed_ = true;
      } else {
        searched = line_end - begin_;  // the carriage return again, once the rest has moved
        if (fill()) continue;
        line_end = searched;
        ending_ = "\r";
      }
      next = line_end + ending_.size();
    } else if (feed != end_) {
      line_end = feed;
      ending_ = "\n";
      next = feed + 1;
    } else {
      searched = end_ - begin_;  // where the search goes on once the rest has moved
      if (fill()) continue;
      if (begin_ == end_) return false;
      line_end = next = end_;
      ending_ = "";
    }
    line = std::string_view(buffer_.data() + begin_, line_end - begin_);
    begin_ = next;
    ++number_;
    return true;
  }
}

}  // namespace cli
