// The application caches of the components: one application for the whole component, or
// one per thread, kept in storage of that thread under the cache's own number.
#include "host/application_cache.h"

#include <atomic>
#include <map>
#include <utility>

#include "vb/error.h"

namespace host {
namespace {

std::atomic<std::uint64_t> next_id{1};

// The applications that the caches keeping per thread hold for this thread, by cache.
// Past the thread's end (a cache of static storage goes after the main thread's storage,
// when the component stays loaded until the process exits) they are gone: `gone` tells.
struct ThreadApplications {
  std::map<std::uint64_t, std::shared_ptr<Application>> kept;
  static thread_local bool gone;
  ~ThreadApplications() { gone = true; }
};
thread_local bool ThreadApplications::gone = false;

std::map<std::uint64_t, std::shared_ptr<Application>>& ThreadKept() {
  thread_local ThreadApplications applications;
  return applications.kept;
}

}  // namespace

ApplicationCache::ApplicationCache(Keeping keeping, ApplicationSource source)
    : keeping_(keeping), source_(std::move(source)), id_(next_id++) {}

ApplicationCache::~ApplicationCache() {
  if (!ThreadApplications::gone) ThreadKept().erase(id_);
}

Application& ApplicationCache::Get() {
  if (keeping_ == Keeping::kPerThread) {
    std::shared_ptr<Application>& kept = ThreadKept()[id_];
    if (!kept) kept = source_();
    if (!kept) throw vb::object_not_set();
    return *kept;
  }
  std::lock_guard lock(mutex_);
  if (!kept_) kept_ = source_();
  if (!kept_) throw vb::object_not_set();
  return *kept_;
}

std::shared_ptr<ApplicationCache> NewApplicationCache(Keeping keeping, ApplicationSource source) {
  return std::make_shared<ApplicationCache>(keeping, std::move(source));
}

}  // namespace host
