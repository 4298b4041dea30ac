// AMOUNTINWORDS as a user meets it in a Calc window on an X display of the test's own: the
// function's name completed by the office as it is typed, its formula entered from the
// keyboard, and the words in the cell.
#include <gtest/gtest.h>

#include <chrono>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "office/testing/office_process.h"
#include "office/testing/virtual_display.h"
#include "office/uno_text.h"
#include "vb/strings.h"

namespace office {
namespace {

namespace uno = css::uno;
namespace fs = std::filesystem;

using testing::Eventually;
using testing::Output;

TEST(CalcWindowTest, TheNameIsCompletedAsItIsTyped) {
  testing::VirtualDisplay display;
  setenv("DISPLAY", display.name().c_str(), 1);
  const fs::path folder =
      fs::temp_directory_path() / ("orvel-calc-window-" + std::to_string(getpid()));
  fs::create_directories(folder / "Startup");
  testing::OfficeProcess office(
      testing::DesktopOptions(ORVEL_OXT, folder / "Startup", display.name()));

  css::beans::PropertyValue shown;
  shown.Name = "Hidden";
  shown.Value <<= false;
  const auto document = office.desktop()->loadComponentFromURL(
      "private:factory/scalc", "_blank", 0, uno::Sequence<css::beans::PropertyValue>(&shown, 1));
  const auto sheets =
      uno::Reference<css::sheet::XSpreadsheetDocument>(document, uno::UNO_QUERY_THROW)->getSheets();
  const uno::Reference<css::sheet::XSpreadsheet> sheet(
      uno::Reference<css::container::XIndexAccess>(sheets, uno::UNO_QUERY_THROW)->getByIndex(0),
      uno::UNO_QUERY_THROW);
  const auto cell = sheet->getCellByPosition(0, 0);

  const std::string window =
      Output("timeout 30 xdotool search --sync --onlyvisible --name 'LibreOffice Calc' | head -1");
  ASSERT_FALSE(window.empty());
  Output("xdotool windowfocus --sync " + window);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  // "=AMOU", then Return takes the name the office offers, with its parenthesis.
  Output("xdotool type --delay 120 '=AMOU'");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  Output("xdotool key Return");
  Output("xdotool type --delay 120 '1234.5)'");
  Output("xdotool key Return");

  const std::string expected = " RS.  ONE THOUSAND TWO HUNDRED THIRTY FOUR AND  Paise  FIFTY  ONLY";
  ASSERT_TRUE(Eventually([&] {
    return FromOffice(uno::Reference<css::text::XText>(cell, uno::UNO_QUERY_THROW)->getString()) ==
           expected;
  })) << FromOffice(cell->getFormula());
  EXPECT_EQ(vb::UCase(FromOffice(cell->getFormula())),
            "=ORG.ORVEL.SHEET.AMOUNTINWORDS.AMOUNTINWORDS(1234.5)");

  uno::Reference<css::util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace
}  // namespace office
