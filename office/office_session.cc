// The office process's application, message box and converter classes.
#include "office/office_session.h"

#include <dlfcn.h>

#include <filesystem>
#include <memory>

#include "automation/object.h"
#include "automation/registration.h"
#include "host/document_host.h"
#include "os_guard/os_guard.h"
#include "platform/registry_api.h"
#include "vb/msgbox.h"
#include "words_indian/cl_ind_words.h"
#include "words_international/intl_words.h"

namespace office {

OfficeSession& OfficeSession::Get(const css::uno::Reference<css::uno::XComponentContext>& context) {
  // Made on the office's thread at the first command and kept for the process, because the
  // converter classes keep the application they first meet.
  static OfficeSession* const session = new OfficeSession(context);
  return *session;
}

OfficeSession::OfficeSession(const css::uno::Reference<css::uno::XComponentContext>& context)
    : application_(host::office::NewOfficeApplication(context)),
      box_(std::make_shared<OfficeMessageBox>(context)) {
  host::SetApplication(application_);
  vb::SetMessageBox(box_);
}

void OfficeSession::RegisterComponents() {
  struct Component {
    automation::ClassInfo info;
    const char* file;
  };
  const Component components[] = {
      {words_indian::IndWordsClass(), "IND_WORDS.dll"},
      {words_international::IntlWordsClass(), "INTL_WORDS.dll"},
      {os_guard::OsGuardClassInfo(), "OS_GUARD.dll"},
  };
  auto& registry = *platform::DefaultRegistryApi();
  const std::string folder = ExtensionFolder();
  for (const auto& component : components) {
    const auto& info = component.info;
    if (automation::FindRegisteredClass(registry, info.prog_id)) {
      automation::RevokeClassFactory(info.prog_id);
      continue;
    }
    const std::string path = folder + "/" + component.file;
    automation::RegisterClassFactory(info, [path, class_id = info.class_id] {
      return automation::CreateObjectFromLibrary(path, class_id);
    });
  }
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
