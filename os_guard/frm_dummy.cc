// The hidden form of the gate and the slot that keeps it loaded.
#include "os_guard/frm_dummy.h"

#include <utility>

namespace os_guard {

FRM_DUMMY::FRM_DUMMY(std::unique_ptr<platform::SystemInfo> control)
    : caption_("DUMMY FORM FOR SYSINFO"), sysinfo1_(std::move(control)) {}

FormSlot::FormSlot(ControlFactory make_control) : make_control_(std::move(make_control)) {}

FRM_DUMMY& FormSlot::Form() {
  if (!form_) form_ = std::make_unique<FRM_DUMMY>(make_control_());
  return *form_;
}

std::shared_ptr<FormSlot> ComponentFormSlot() {
  thread_local const auto slot = std::make_shared<FormSlot>(
      [] { return platform::NewStoreSystemInfo(platform::ProfileRegistryStore()); });
  return slot;
}

}  // namespace os_guard
