// Where the objects of a component reach the word processor's application: a cache that
// asks its source on first use and then keeps what it got, per thread or once for the whole
// component, as the component is defined to keep it. Each component holds one cache, made
// where the component is defined, and gives it to every object it makes; nothing else in
// the process remembers an application for the component. Whoever makes a cache names its
// source: a component makes one for each host whose machine its objects are made on, over
// the application that host hands (converter/hosted_application.h); a test names an
// application of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "host/document_host.h"

namespace host {

// How a component keeps the application once it has one.
enum class Keeping {
  kPerThread,        // each thread from its own first use on
  kOnePerComponent,  // the first one obtained, for every thread
};

using ApplicationSource = std::function<std::shared_ptr<Application>()>;

class ApplicationCache {
 public:
  ApplicationCache(Keeping keeping, ApplicationSource source);
  ApplicationCache(const ApplicationCache&) = delete;
  ApplicationCache& operator=(const ApplicationCache&) = delete;
  ~ApplicationCache();

  // The application: the one kept, or else the source's, which is then kept. Raises what
  // the source raises (91 when the host handed no application), keeping nothing.
  Application& Get();

 private:
  Keeping keeping_;
  ApplicationSource source_;
  std::uint64_t id_;  // names this cache among a thread's kept applications
  std::mutex mutex_;
  std::shared_ptr<Application> kept_;  // kOnePerComponent only
};

std::shared_ptr<ApplicationCache> NewApplicationCache(Keeping keeping, ApplicationSource source);

}  // namespace host
