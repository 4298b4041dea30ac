// The gate's objects wrapped so that the office's box shows the gate's own caption while the
// gate speaks.
#include "office/gate_caption.h"

#include <memory>
#include <string>
#include <utility>

#include "automation/object.h"
#include "automation/os_guard_interface.h"
#include "automation/registration.h"
#include "office/office_session.h"
#include "os_guard/os_guard.h"
#include "vb/error.h"

namespace office {
namespace {

class CaptionedGate final : public automation::_OS_GUARD {
 public:
  // The box is held by reference and must outlive this object; the gate is shared.
  CaptionedGate(std::shared_ptr<automation::_OS_GUARD> gate, OfficeMessageBox& box,
                std::string caption)
      : gate_(std::move(gate)), box_(box), caption_(std::move(caption)) {}

  std::int16_t OS_ALLOW() override {
    // The converter's caption comes back however the gate ends.
    struct Restore {
      // Declared before the caption because the initialiser fills members in order: the box, then
      // the caption that SetDefaultCaption hands back while setting the gate's.
      OfficeMessageBox& box;
      std::string caption;
      ~Restore() { box.SetDefaultCaption(caption); }
    } restore{box_, box_.SetDefaultCaption(caption_)};
    // The result is taken before Restore's destructor runs, which also happens when the gate
    // throws. A box at "PRJ_IND_WORDS" shows "Proj_REGFUNS_1" during this call, then
    // "PRJ_IND_WORDS" again.
    return gate_->OS_ALLOW();
  }

 private:
  std::shared_ptr<automation::_OS_GUARD> gate_;
  OfficeMessageBox& box_;
  std::string caption_;
};

}  // namespace

void RegisterCaptionedGate(OfficeMessageBox& box, const automation::Machine& machine) {
  const automation::ClassInfo info = os_guard::OsGuardClassInfo();
  const auto registered = automation::FindRegisteredClass(*machine.calls, info.prog_id);
  const std::string path =
      registered ? registered->library_path : ExtensionFolder() + "/OS_GUARD.dll";
  // Path and class id come from the same source, so a registered file is not asked for the
  // built-in id.
  const std::string class_id = registered ? registered->class_id : info.class_id;
  // The factory outlives this call, so the strings are captured by value; the box is not copied.
  automation::RegisterClassFactory(info, [path, class_id, &box, caption = info.type_library](
                                             const automation::Machine& made_on) {
    // Loaded by path, as the prog id now leads to this factory.
    auto gate = automation::QueryInterface<automation::_OS_GUARD>(
        automation::CreateObjectFromLibrary(made_on, path, class_id));
    if (!gate) throw vb::type_mismatch();
    return std::shared_ptr<automation::Object>(
        std::make_shared<CaptionedGate>(std::move(gate), box, caption));
  });
}

}  // namespace office
