// The spreadsheet function's component: the office's values of a formula's arguments
// converted for AMOUNTINWORDS, its words given back as the cell's text, and a refusal
// raised as IllegalArgumentException, which the cell shows as an error value. The office
// finds the function's name and descriptions in CalcAddIns.xcu, and its arguments' types
// here, through the interface's type information.
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/XServiceName.hpp>
#include <mutex>
#include <org/orvel/sheet/XAmountInWords.hpp>

#include "office/amount_function.h"
#include "office/services.h"
#include "office/uno_service.h"
#include "office/uno_text.h"

namespace office {
namespace {

namespace uno = css::uno;

// One argument: left out, a number, a text, or a range of one cell; anything else (a range
// of more cells) is refused.
CellValue ValueOf(const uno::Any& argument, const char* name) {
  if (!argument.hasValue()) return {};
  double number = 0;
  if (argument >>= number) return number;
  OUString text;
  if (argument >>= text) return FromOffice(text);
  uno::Sequence<uno::Sequence<uno::Any>> range;
  if ((argument >>= range) && range.getLength() == 1 && range[0].getLength() == 1) {
    return ValueOf(range[0][0], name);
  }
  throw AmountRefused(std::string(name) + " is one value or one cell");
}

class AmountInWordsAddIn final
    : public UnoService<kAmountInWordsName, AmountInWordsServices,
                        org::orvel::sheet::XAmountInWords, css::lang::XServiceName> {
 public:
  OUString SAL_CALL amountInWords(const uno::Any& Amount, const uno::Any& Numbering,
                                  const uno::Any& Unit1, const uno::Any& Unit2,
                                  const uno::Any& Case) override {
    try {
      const AmountArguments arguments{
          .amount = ValueOf(Amount, "Amount"),
          .numbering = ValueOf(Numbering, "Numbering"),
          .unit1 = ValueOf(Unit1, "Unit1"),
          .unit2 = ValueOf(Unit2, "Unit2"),
          .kcase = ValueOf(Case, "Case"),
      };
      const std::lock_guard lock(mutex_);
      return ToOffice(function_.Words(arguments));
    } catch (const AmountRefused& refused) {
      throw css::lang::IllegalArgumentException(ToOffice(refused.what()),
                                                static_cast<cppu::OWeakObject*>(this), 0);
    }
  }

  OUString SAL_CALL getServiceName() override { return ToOffice(kAmountInWordsName); }

 private:
  std::mutex mutex_;
  AmountFunction function_;  // guarded by mutex_
};

}  // namespace

uno::Sequence<OUString> AmountInWordsServices() {
  const OUString names[] = {ToOffice(kAmountInWordsName), "com.sun.star.sheet.AddIn"};
  return uno::Sequence<OUString>(names, 2);
}

uno::Reference<uno::XInterface> NewAmountInWords(
    const uno::Reference<uno::XComponentContext>& /*context*/) {
  return static_cast<cppu::OWeakObject*>(new AmountInWordsAddIn);
}

}  // namespace office
