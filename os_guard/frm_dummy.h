// FRM_DUMMY, the gate's hidden form: it exists only to hold SysInfo1, the system-information
// control, and is never shown. A FormSlot is where a component keeps it: the form is made
// the first time the gate reads the control and then stays, as long as the slot does; the
// gates that use a slot share its ownership, so a slot lasts as long as its last gate.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/system_info.h"

namespace os_guard {

class FRM_DUMMY {
 public:
  explicit FRM_DUMMY(std::unique_ptr<platform::SystemInfo> control);
  FRM_DUMMY(const FRM_DUMMY&) = delete;
  FRM_DUMMY& operator=(const FRM_DUMMY&) = delete;

  // "DUMMY FORM FOR SYSINFO".
  const std::string& Caption() const { return caption_; }
  // The system-information control.
  platform::SystemInfo& SysInfo1() { return *sysinfo1_; }

 private:
  std::string caption_;
  std::unique_ptr<platform::SystemInfo> sysinfo1_;
};

class FormSlot {
 public:
  using ControlFactory = std::function<std::unique_ptr<platform::SystemInfo>()>;

  explicit FormSlot(ControlFactory make_control);
  FormSlot(const FormSlot&) = delete;
  FormSlot& operator=(const FormSlot&) = delete;

  // The form, made with a new control on the first call. Raises what making the control
  // raises, and then stays empty.
  FRM_DUMMY& Form();
  bool loaded() const { return form_ != nullptr; }

 private:
  ControlFactory make_control_;
  std::unique_ptr<FRM_DUMMY> form_;
};

// The component's own slot of this thread, as the form belongs to its thread, for gates
// whose control reads the compatibility profile from `profile`: the same slot for the same
// store, a new one when a gate of this thread is made over another.
std::shared_ptr<FormSlot> ComponentFormSlot(
    const std::shared_ptr<platform::RegistryStore>& profile);

}  // namespace os_guard
