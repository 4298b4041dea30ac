// The extension's entry for the office's shared-library loader: the factories of its
// services, and the machine their objects are made on, chosen here once: the registry store
// the environment names, as the office hands the extension none.
#include <cppuhelper/factory.hxx>
#include <cppuhelper/implementationentry.hxx>

#include "automation/machine.h"
#include "office/services.h"
#include "office/uno_text.h"
#include "platform/default_registry.h"

namespace {

namespace uno = css::uno;
using rtl::OUString;

const automation::Machine& TheMachine() {
  static const automation::Machine machine =
      automation::NewMachine(platform::DefaultRegistryStore(), platform::ProfileRegistryStore());
  return machine;
}

uno::Reference<uno::XInterface> SAL_CALL
CreateCommandHandler(const uno::Reference<uno::XComponentContext>& context) {
  return office::NewCommandHandler(context, TheMachine());
}
OUString SAL_CALL CommandHandlerName() { return office::ToOffice(office::kCommandHandlerName); }

uno::Reference<uno::XInterface> SAL_CALL
CreateStartupJob(const uno::Reference<uno::XComponentContext>& context) {
  return office::NewStartupJob(context);
}
OUString SAL_CALL StartupJobName() { return office::ToOffice(office::kStartupJobName); }

uno::Reference<uno::XInterface> SAL_CALL
CreateAmountInWords(const uno::Reference<uno::XComponentContext>& context) {
  return office::NewAmountInWords(context);
}
OUString SAL_CALL AmountInWordsName() { return office::ToOffice(office::kAmountInWordsName); }

const cppu::ImplementationEntry kEntries[] = {
    {CreateCommandHandler, CommandHandlerName, office::CommandHandlerServices,
     cppu::createSingleComponentFactory, nullptr, 0},
    {CreateStartupJob, StartupJobName, office::StartupJobServices,
     cppu::createSingleComponentFactory, nullptr, 0},
    {CreateAmountInWords, AmountInWordsName, office::AmountInWordsServices,
     cppu::createSingleComponentFactory, nullptr, 0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0},
};

}  // namespace

extern "C" SAL_DLLPUBLIC_EXPORT void* component_getFactory(const char* name, void* manager,
                                                           void* registry) {
  return cppu::component_getFactoryHelper(name, manager, registry, kEntries);
}
