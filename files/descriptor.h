// An open file descriptor, closed when its holder goes: for the code that reads and writes
// files over POSIX (the saving here, the file-system object and the registry store's lock
// of platform/).
#pragma once

#include <unistd.h>

#include <utility>

namespace files {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }

  // The descriptor, -1 when the open failed.
  int get() const { return fd_; }
  // Hands the descriptor over to another holder, this one keeping none.
  int release() { return std::exchange(fd_, -1); }
  // Closes now; false when the close failed (a late write error shows here), errno saying why.
  bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

}  // namespace files
