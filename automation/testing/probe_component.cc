// A probe component library: one class, named by PROBE_NAME at build time, with the three
// exports of every component library.
#include "automation/testing/probe_component.h"

#include <atomic>
#include <memory>

#include "automation/component_exports.h"
#include "platform/default_registry.h"

namespace {

std::atomic<int> live{0};

class ProbeObject final : public automation::testing::Probe {
 public:
  ProbeObject() { ++live; }
  ~ProbeObject() override { --live; }
  int LiveObjects() const override { return live; }
};

const automation::ClassInfo& info() {
  static const automation::ClassInfo probe{
      .prog_id = "Proj_" PROBE_NAME "." PROBE_NAME,
      .class_id = "{" PROBE_CLSID "}",
      .default_interface = "_" PROBE_NAME,
      .type_library = "Proj_" PROBE_NAME,
      .interface_id = "{" PROBE_CLSID "-I}",
      .type_library_id = "{" PROBE_CLSID "-T}",
  };
  return probe;
}

std::shared_ptr<automation::Object> make(const automation::Machine&) {
  return std::make_shared<ProbeObject>();
}

}  // namespace

ORVEL_COMPONENT_EXPORTS(info(), make, platform::DefaultRegistryStore())
