// The process's application object and the out-of-line destructor of the interfaces.
#include "host/document_host.h"

#include <mutex>
#include <utility>

#include "vb/error.h"

namespace host {

Interface::~Interface() = default;

namespace {

std::mutex& application_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<Application>& application_slot() {
  static std::shared_ptr<Application> app;
  return app;
}

}  // namespace

std::shared_ptr<Application> GetApplication() {
  std::lock_guard lock(application_mutex());
  if (!application_slot()) throw vb::object_not_set();
  return application_slot();
}

std::shared_ptr<Application> SetApplication(std::shared_ptr<Application> app) {
  std::lock_guard lock(application_mutex());
  return std::exchange(application_slot(), std::move(app));
}

}  // namespace host
