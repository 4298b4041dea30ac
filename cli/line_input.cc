// Lines cut from blocks of the input; what is left of a block moves to the front before the
// next block is read behind it.
#include "cli/line_input.h"

#include <cstring>

namespace cli {
namespace {

constexpr std::size_t kBlockBytes = 1 << 16;

}  // namespace

LineInput::LineInput(std::istream& in) : source_(in.rdbuf()), buffer_(kBlockBytes, '\0') {}

bool LineInput::fill() {
  if (ended_ || source_ == nullptr) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) buffer_.resize(2 * buffer_.size());
  const std::streamsize read =
      source_->sgetn(buffer_.data() + end_, static_cast<std::streamsize>(buffer_.size() - end_));
  if (read <= 0) {
    ended_ = true;
    return false;
  }
  end_ += static_cast<std::size_t>(read);
  return true;
}

bool LineInput::Next(std::string_view& line) {
  std::size_t searched = begin_;
  for (;;) {
    const char* data = buffer_.data();
    const auto* feed =
        static_cast<const char*>(std::memchr(data + searched, '\n', end_ - searched));
    std::size_t line_end = end_;
    std::size_t next = end_;
    if (feed != nullptr) {
      line_end = static_cast<std::size_t>(feed - data);
      next = line_end + 1;
    } else {
      searched = end_ - begin_;  // where the search goes on once the rest has moved
      if (fill()) continue;
      data = buffer_.data();
      if (begin_ == end_) return false;
      line_end = next = end_;
    }
    crlf_ = feed != nullptr && line_end > begin_ && data[line_end - 1] == '\r';
    line = std::string_view(data + begin_, line_end - begin_ - (crlf_ ? 1 : 0));
    begin_ = next;
    ++number_;
    return true;
  }
}

}  // namespace cli
