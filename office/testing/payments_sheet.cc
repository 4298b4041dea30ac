// A sheet of payments with their amounts in words, made in a real headless Calc with the
// extension as packed, and printed to a PDF file of one page: the README's picture of the
// spreadsheet function (scripts/calc-screenshot turns it into docs/calc.png).
// Usage: payments_sheet OUT.pdf
#include <unistd.h>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/table/CellHoriJustify.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <filesystem>
#include <iostream>
#include <string>

#include "office/testing/office_process.h"
#include "office/testing/open_document.h"
#include "office/uno_text.h"

namespace {

namespace uno = css::uno;
namespace fs = std::filesystem;

// One row of the sheet. The formula names its own cell in column C, so an entry's place in
// kPayments must match it: the first entry lands in row 2 and reads C2. Moving an entry means
// renumbering its formula.
struct Payment {
  const char* date;
  const char* payee;
  const char* amount;  // a text, or a number when it reads as one
  const char* formula;
};

// The words column: the function over the amount beside it, with the options a voucher of
// each payee asks for.
const Payment kPayments[] = {
    {"02-01-2027", "Sharma Traders", "1234.50", "=AMOUNTINWORDS(C2)"},
    {"03-01-2027", "Iyer & Sons", "1,25,000", "=AMOUNTINWORDS(C3)"},
    {"05-01-2027", "Kapoor Electricals", "87654.05",
     "=AMOUNTINWORDS(C4;;\"Rupees\";\"Paise\";\"PROPER\")"},
    {"09-01-2027", "Metro Stationers", "560", "=AMOUNTINWORDS(C5;;\"Rs.\";\" Paise \";\"lower\")"},
    {"12-01-2027", "Global Imports Ltd", "1520300.75",
     "=AMOUNTINWORDS(C6;\"INTERNATIONAL\";\"USD\";\"Cents\";\"PROPER\")"},
    {"15-01-2027", "Rao Builders", "23456789", "=AMOUNTINWORDS(C7)"},
};

// Column and row count from 0, so (2, 1) is cell C2. setString stores the text as it stands
// instead of reading it as a number or a date, so "02-01-2027" stays as written.
void SetText(const uno::Reference<css::sheet::XSpreadsheet>& sheet, sal_Int32 column, sal_Int32 row,
             const std::string& text) {
  uno::Reference<css::text::XText>(sheet->getCellByPosition(column, row), uno::UNO_QUERY_THROW)
      ->setString(office::ToOffice(text));
}

// Serves cells, columns and the page style alike, through the XPropertySet each offers. The Any
// carries the C++ type of its value, which is why callers spell out sal_Int32, sal_Int16 or float.
// The name must be plain ASCII.
void Set(const uno::Reference<uno::XInterface>& object, const char* name, const uno::Any& value) {
  uno::Reference<css::beans::XPropertySet>(object, uno::UNO_QUERY_THROW)
      ->setPropertyValue(rtl::OUString::createFromAscii(name), value);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: payments_sheet OUT.pdf\n";
    return 2;
  }
  const fs::path out = fs::absolute(argv[1]);
  // The process id keeps runs at the same time out of each other's folder.
  const fs::path folder =
      fs::temp_directory_path() / ("orvel-payments-" + std::to_string(::getpid()));
  fs::create_directories(folder / "Startup");
  // Becomes 1 on a row without words or on an exception. A bad row does not stop the run, so the
  // PDF can be written although the program ends with 1.
  int status = 0;
  try {
    office::testing::OfficeOptions options;
    options.extension = ORVEL_OXT;
    options.startup_folder = folder / "Startup";
    // Lives inside the try block, so it is destroyed before the folder it was given is removed
    // below, also when an exception ends the block early.
    office::testing::OfficeProcess office(options);

    css::beans::PropertyValue hidden;
    hidden.Name = "Hidden";
    hidden.Value <<= true;
    // Opens a new, empty spreadsheet without showing a window. Should the office return no
    // document, the UNO_QUERY_THROW below raises an exception.
    const auto document = office.desktop()->loadComponentFromURL(
        "private:factory/scalc", "_blank", 0, uno::Sequence<css::beans::PropertyValue>(&hidden, 1));
    const auto sheets =
        uno::Reference<css::sheet::XSpreadsheetDocument>(document, uno::UNO_QUERY_THROW)
            ->getSheets();
    const uno::Reference<css::sheet::XSpreadsheet> sheet(
        uno::Reference<css::container::XIndexAccess>(sheets, uno::UNO_QUERY_THROW)->getByIndex(0),
        uno::UNO_QUERY_THROW);

    const char* headings[] = {"Date", "Payee", "Amount", "In words"};
    for (sal_Int32 column = 0; column < 4; ++column) {
      SetText(sheet, column, 0, headings[column]);
      Set(sheet->getCellByPosition(column, 0), "CharWeight", uno::Any(150.0f));
    }
    sal_Int32 row = 1;
    for (const Payment& payment : kPayments) {
      SetText(sheet, 0, row, payment.date);
      SetText(sheet, 1, row, payment.payee);
      const std::string amount = payment.amount;
      // The comma decides: "1234.50" has none and is stored as a number, while "1,25,000" is
      // stored as a text. std::stod would stop at its first comma and give 1.
      if (amount.find(',') == std::string::npos) {
        sheet->getCellByPosition(2, row)->setValue(std::stod(amount));
        Set(sheet->getCellByPosition(2, row), "NumberFormat", uno::Any(sal_Int32{4}));  // #,##0.00
      } else {
        SetText(sheet, 2, row, amount);  // typed as a text, grouped the Indian way
        Set(sheet->getCellByPosition(2, row), "HoriJustify",
            uno::Any(css::table::CellHoriJustify_RIGHT));  // as the numbers
      }
      // Set after the amount that it reads. setFormula takes semicolons between arguments whatever
      // the locale, and two in a row, as in C4;;"Rupees", leave the second argument empty.
      sheet->getCellByPosition(3, row)->setFormula(office::ToOffice(payment.formula));
      // A formula that fails, for instance because its function is unknown to the office, shows as
      // an error code on the cell and raises no exception, so it has to be asked for. The message
      // adds 1 because row counts from 0.
      if (sheet->getCellByPosition(3, row)->getError() != 0) {
        std::cerr << "payments_sheet: no words in row " << row + 1 << "\n";
        status = 1;
      }
      ++row;
    }
    const auto columns =
        uno::Reference<css::table::XColumnRowRange>(sheet, uno::UNO_QUERY_THROW)->getColumns();
    const sal_Int32 widths[] = {2600, 4200, 3400, 20500};  // 1/100 mm
    for (sal_Int32 column = 0; column < 4; ++column) {
      uno::Reference<uno::XInterface> c(
          uno::Reference<css::container::XIndexAccess>(columns, uno::UNO_QUERY_THROW)
              ->getByIndex(column),
          uno::UNO_QUERY_THROW);
      Set(c, "Width", uno::Any(widths[column]));
    }

    // One page just large enough for the table, grid lines and no header or footer.
    const auto styles =
        uno::Reference<css::style::XStyleFamiliesSupplier>(document, uno::UNO_QUERY_THROW)
            ->getStyleFamilies();
    uno::Reference<css::container::XNameAccess> page_styles(styles->getByName("PageStyles"),
                                                            uno::UNO_QUERY_THROW);
    uno::Reference<uno::XInterface> page(page_styles->getByName("Default"), uno::UNO_QUERY_THROW);
    // Page sizes are in 1/100 mm too: 310 mm wide and 42 mm high.
    Set(page, "Width", uno::Any(sal_Int32{31000}));
    Set(page, "Height", uno::Any(sal_Int32{4200}));
    for (const char* margin : {"LeftMargin", "RightMargin", "TopMargin", "BottomMargin"}) {
      Set(page, margin, uno::Any(sal_Int32{500}));
    }
    Set(page, "HeaderIsOn", uno::Any(false));
    Set(page, "FooterIsOn", uno::Any(false));
    Set(page, "PrintGrid", uno::Any(true));
    // The columns add up to 2600 + 4200 + 3400 + 20500 = 30700, while the page less its two side
    // margins leaves 31000 - 1000 = 30000. Scaling to one page shrinks the table to fit, where it
    // would otherwise run over onto a second page.
    Set(page, "ScaleToPages", uno::Any(sal_Int16{1}));

    office::testing::StoreTo(document, out, "calc_pdf_Export");
    // With true, whoever objects to the closing takes over the duty to close the document later.
    uno::Reference<css::util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
  } catch (const uno::Exception& e) {
    // The office's exceptions do not derive from std::exception, so they need a handler of their
    // own, and their message is an OUString to convert.
    std::cerr << "payments_sheet: " << office::FromOffice(e.Message) << "\n";
    status = 1;
  } catch (const std::exception& e) {
    std::cerr << "payments_sheet: " << e.what() << "\n";
    status = 1;
  }
  std::error_code ignored;
  // The overload with an error code reports a failed removal without throwing, so the status stays
  // that of the work itself.
  fs::remove_all(folder, ignored);
  return status;
}
