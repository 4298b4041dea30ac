// A word processor that starts no program: its instances report a fixed program folder,
// and each operation can be made to fail with a given error. It counts the instances
// started, quit and still running, so that a caller can tell none was left behind. Tests
// and demos of the installer use it; it models no document and no window.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/word_application.h"
#include "vb/error.h"

namespace platform {

class FakeWordProcessor final : public WordProcessor {
 public:
  // Instances whose Application.Path is `path`.
  explicit FakeWordProcessor(std::string path);
  ~FakeWordProcessor() override;

  // Faults: the next and every later start, Path or Quit raises `error` (nothing: works).
  void FailStart(std::optional<vb::Error> error);
  void FailPath(std::optional<vb::Error> error);
  void FailQuit(std::optional<vb::Error> error);

  int started() const;  // instances started so far
  int quit() const;     // instances told to quit successfully
  int running() const;  // instances neither quit nor released

  std::unique_ptr<WordApplication> NewInstance() override;

 private:
  struct State;
  class Instance;
  std::shared_ptr<State> state_;  // shared with the instances, which may outlive this
};

}  // namespace platform
