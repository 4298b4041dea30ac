// The office process's application, message box and converter classes.
#include "office/office_session.h"

#include <dlfcn.h>

#include <filesystem>
#include <memory>
#include <utility>

#include "components/component_files.h"
#include "converter/hosted_application.h"
#include "vb/msgbox.h"

namespace office {

OfficeSession& OfficeSession::Get(const css::uno::Reference<css::uno::XComponentContext>& context) {
  // Made on the office's thread at the first command and kept for the process: one
  // application for every command, as the office has one.
  static OfficeSession* const session = new OfficeSession(context);
  return *session;
}

OfficeSession::OfficeSession(const css::uno::Reference<css::uno::XComponentContext>& context)
    : application_(host::office::NewOfficeApplication(context)),
      box_(std::make_shared<OfficeMessageBox>(context)) {
  vb::SetMessageBox(box_);
}

void OfficeSession::RegisterComponents(const automation::Machine& machine) {
  components::MakeComponentsCreatable(*machine.calls, ExtensionFolder());
}

automation::Machine OfficeSession::Hosting(automation::Machine machine) const {
  return converter::WithApplication(std::move(machine), application_);
}

std::string ExtensionFolder() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&ExtensionFolder), &info) == 0 ||
      info.dli_fname == nullptr) {
    return ".";
  }
  return std::filesystem::path(info.dli_fname).parent_path().string();
}

}  // namespace office
