// A word processor without a program, for tests and demos of the installer.
#include "platform/fake_word_processor.h"

#include <utility>

namespace platform {

struct FakeWordProcessor::State {
  std::string path;
  std::optional<vb::Error> start_error;
  std::optional<vb::Error> path_error;
  std::optional<vb::Error> quit_error;
  int started = 0;
  int quit = 0;
  int running = 0;
};

class FakeWordProcessor::Instance final : public WordApplication {
 public:
  explicit Instance(std::shared_ptr<State> state) : state_(std::move(state)) {
    ++state_->started;
    ++state_->running;
  }
  ~Instance() override {
    if (running_) --state_->running;
  }

  std::string Path() override {
    if (!running_) throw vb::server_unavailable();
    if (state_->path_error) throw *state_->path_error;
    return state_->path;
  }

  void Quit() override {
    if (!running_) throw vb::server_unavailable();
    if (state_->quit_error) throw *state_->quit_error;
    running_ = false;
    --state_->running;
    ++state_->quit;
  }

 private:
  std::shared_ptr<State> state_;
  bool running_ = true;
};

FakeWordProcessor::FakeWordProcessor(std::string path) : state_(std::make_shared<State>()) {
  state_->path = std::move(path);
}
FakeWordProcessor::~FakeWordProcessor() = default;

void FakeWordProcessor::FailStart(std::optional<vb::Error> error) {
  state_->start_error = std::move(error);
}
void FakeWordProcessor::FailPath(std::optional<vb::Error> error) {
  state_->path_error = std::move(error);
}
void FakeWordProcessor::FailQuit(std::optional<vb::Error> error) {
  state_->quit_error = std::move(error);
}

int FakeWordProcessor::started() const { return state_->started; }
int FakeWordProcessor::quit() const { return state_->quit; }
int FakeWordProcessor::running() const { return state_->running; }

std::unique_ptr<WordApplication> FakeWordProcessor::NewInstance() {
  if (state_->start_error) throw *state_->start_error;
  return std::make_unique<Instance>(state_);
}

}  // namespace platform
