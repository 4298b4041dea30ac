// The application a host hands its converters, and a component's caches, one per host.
#include "converter/hosted_application.h"

#include <algorithm>
#include <utility>

#include "vb/error.h"

namespace converter {

HostedApplication::HostedApplication(std::shared_ptr<host::Application> application)
    : application_(std::move(application)) {}

HostedApplication::~HostedApplication() = default;

automation::Machine WithApplication(automation::Machine machine,
                                    std::shared_ptr<host::Application> application) {
  machine.host = std::make_shared<const HostedApplication>(std::move(application));
  return machine;
}

ComponentApplications::ComponentApplications(CacheMaker make) : make_(std::move(make)) {}

std::shared_ptr<host::ApplicationCache> ComponentApplications::For(
    const automation::Machine& machine) {
  std::lock_guard lock(mutex_);
  std::erase_if(hosted_, [](const Hosted& hosted) { return hosted.host.expired(); });
  const auto* hosted = dynamic_cast<const HostedApplication*>(machine.host.get());
  if (hosted == nullptr) {
    if (!unhosted_) {
      unhosted_ = make_([]() -> std::shared_ptr<host::Application> { throw vb::object_not_set(); });
    }
    return unhosted_;
  }
  const auto found = std::find_if(hosted_.begin(), hosted_.end(), [&](const Hosted& entry) {
    return entry.host.lock() == machine.host;
  });
  if (found != hosted_.end()) return found->cache;
  auto cache = make_([application = hosted->application()] { return application; });
  hosted_.push_back({machine.host, cache});
  return cache;
}

}  // namespace converter
