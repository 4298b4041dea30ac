// The base of each service the extension registers with the office: a UnoObject over the
// service's interfaces and XServiceInfo, which tells the implementation's name and the
// services it supports. `class StartupJob final : public UnoService<kStartupJobName,
// StartupJobServices, XJob>` implements XJob alone.
#pragma once

#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/uno/Sequence.hxx>
#include <cppuhelper/supportsservice.hxx>
#include <string_view>

#include "office/uno_object.h"
#include "office/uno_text.h"

namespace office {

template <const std::string_view& kName, css::uno::Sequence<OUString> (*Services)(),
          typename... Interfaces>
class UnoService : public UnoObject<Interfaces..., css::lang::XServiceInfo> {
 public:
  OUString SAL_CALL getImplementationName() override { return ToOffice(kName); }
  sal_Bool SAL_CALL supportsService(const OUString& name) override {
    return cppu::supportsService(this, name);
  }
  css::uno::Sequence<OUString> SAL_CALL getSupportedServiceNames() override { return Services(); }
};

}  // namespace office
