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

std::shared_ptr<FormSlot> ComponentFormSlot(
    const std::shared_ptr<platform::RegistryStore>& profile) {
  // Compared by owner, so that a store made where an ended one was is another store.
  struct Kept {
    std::weak_ptr<platform::RegistryStore> profile;
    std::shared_ptr<FormSlot> slot;
  };
  thread_local Kept kept;
  if (!kept.slot || kept.profile.owner_before(profile) || profile.owner_before(kept.profile)) {
    kept.profile = profile;
    kept.slot =
        std::make_shared<FormSlot>([profile] { return platform::NewStoreSystemInfo(profile); });
  }
  return kept.slot;
}

}  // namespace os_guard
