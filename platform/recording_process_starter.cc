// The recording process starter: a list of command lines and the failures chosen for them.
#include "platform/recording_process_starter.h"

#include <utility>

namespace platform {

void RecordingProcessStarter::FailStart(std::size_t position, vb::Error error) {
  failures_.insert_or_assign(position, std::move(error));
}

void RecordingProcessStarter::Start(std::string_view command_line) {
  const auto failure = failures_.find(records_.size());
  records_.push_back({std::string(command_line), failure == failures_.end()});
  if (failure != failures_.end()) throw failure->second;
}

std::vector<std::string> RecordingProcessStarter::started() const {
  std::vector<std::string> lines;
  for (const Record& record : records_) {
    if (record.started) lines.push_back(record.command_line);
  }
  return lines;
}

}  // namespace platform
