// What the commands share in one office process: the office host's application, which the
// commands hand to the converters they make, the office's message box installed as the
// process's box, and the converter classes made creatable by class.
#pragma once

#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <string>

#include "automation/machine.h"
#include "host/office/office_application.h"
#include "office/office_message_box.h"

namespace office {

class OfficeSession {
 public:
  // The process's session, made on first use, its box installed.
  static OfficeSession& Get(const css::uno::Reference<css::uno::XComponentContext>& context);

  host::office::OfficeApplication& application() { return *application_; }
  OfficeMessageBox& box() { return *box_; }

  // Makes CL_IND_WORDS, INTL_WORDS and OS_GUARD creatable by class, for this run: a class
  // registered in the machine's registry store comes from the component file registered
  // there, any other from its component file in the extension's folder.
  void RegisterComponents(const automation::Machine& machine);

  // `machine`, handing the session's application to the objects made on it.
  automation::Machine Hosting(automation::Machine machine) const;

 private:
  explicit OfficeSession(const css::uno::Reference<css::uno::XComponentContext>& context);

  std::shared_ptr<host::office::OfficeApplication> application_;
  std::shared_ptr<OfficeMessageBox> box_;
};

// The folder the extension's library was loaded from, without a final separator.
std::string ExtensionFolder();

}  // namespace office
