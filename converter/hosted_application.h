// The word processor's application as a hosting program hands it to the converters it makes:
// carried on the machine beside the registry (automation::Machine::host), so that each
// converter works in the documents of whoever made it and nothing in the process holds an
// application for all. A component keeps, for each host whose machine its objects are made
// on, the application as the component is defined to keep it (host/application_cache.h).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "automation/machine.h"
#include "host/application_cache.h"
#include "host/document_host.h"

namespace converter {

// What a hosting program hands its converters: the application of its documents.
class HostedApplication final : public automation::HostContext {
 public:
  explicit HostedApplication(std::shared_ptr<host::Application> application);
  ~HostedApplication() override;

  const std::shared_ptr<host::Application>& application() const { return application_; }

 private:
  std::shared_ptr<host::Application> application_;
};

// `machine`, handing `application` to the objects made on it.
automation::Machine WithApplication(automation::Machine machine,
                                    std::shared_ptr<host::Application> application);

// Makes a component's cache over a source, kept as the component keeps it.
using CacheMaker = std::function<std::shared_ptr<host::ApplicationCache>(host::ApplicationSource)>;

// The application caches of one component, one for each host whose machine the component's
// objects are made on, each asking that host's application. A machine that hands no
// application gets a cache that raises 91 when asked, as the component does when there is no
// application. A cache is let go once its host is gone.
class ComponentApplications {
 public:
  explicit ComponentApplications(CacheMaker make);
  ComponentApplications(const ComponentApplications&) = delete;
  ComponentApplications& operator=(const ComponentApplications&) = delete;

  // The cache of the objects made on `machine`.
  std::shared_ptr<host::ApplicationCache> For(const automation::Machine& machine);

 private:
  struct Hosted {
    std::weak_ptr<const automation::HostContext> host;
    std::shared_ptr<host::ApplicationCache> cache;
  };

  CacheMaker make_;
  std::mutex mutex_;
  std::vector<Hosted> hosted_;
  std::shared_ptr<host::ApplicationCache> unhosted_;  // for machines that hand no application
};

}  // namespace converter
