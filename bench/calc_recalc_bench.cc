// A headless Calc recalculating a sheet of 100,000 amounts in words: AMOUNTINWORDS of the
// extension as packed, the office's own money in words (the libnumbertext format NatNum12
// through TEXT, in Indian English: this office has no NUMBERTEXT or MONEYTEXT function), and
// both columns beside each other on the same sheet. Each iteration is one calculateAll of
// the document, the whole sheet computed again; the office runs on the processors the
// program runs on (scripts/bench --cpu pins both to one).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/sheet/FillDirection.hpp>
#include <com/sun/star/sheet/XCalculatable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellSeries.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_options.h"
#include "office/testing/office_process.h"
#include "office/uno_text.h"

namespace {

namespace uno = css::uno;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using office::FromOffice;
using office::ToOffice;
using rtl::OUString;

// The office's own words: Indian rupees, numbered the en-IN way.
constexpr char kOfficeWords[] = "TEXT(A%d;\"[NatNum12 money INR][$-4009]0.00\")";

struct Sheet {
  uno::Reference<css::lang::XComponent> document;
  uno::Reference<css::sheet::XSpreadsheet> sheet;
};

// The one office of the program, started at its first use and ended by main.
fs::path office_folder;
std::unique_ptr<office::testing::OfficeProcess> office_process;

office::testing::OfficeProcess& Office() {
  if (!office_process) {
    office_folder = fs::temp_directory_path() / ("orvel-calc-bench-" + std::to_string(::getpid()));
    fs::create_directories(office_folder / "Startup");
    office::testing::OfficeOptions options;
    options.extension = ORVEL_OXT;
    options.startup_folder = office_folder / "Startup";
    office_process = std::make_unique<office::testing::OfficeProcess>(options);
  }
  return *office_process;
}

std::string Text(const uno::Reference<css::table::XCell>& cell) {
  return FromOffice(uno::Reference<css::text::XText>(cell, uno::UNO_QUERY_THROW)->getString());
}

// A new sheet: `rows` seeded amounts (1 to 9 digits, two decimals) in column A, and the
// formulas of the columns asked for beside them.
Sheet NewSheet(sal_Int32 rows, bool orvel, bool own) {
  css::beans::PropertyValue hidden;
  hidden.Name = "Hidden";
  hidden.Value <<= true;
  Sheet made;
  made.document = Office().desktop()->loadComponentFromURL(
      "private:factory/scalc", "_blank", 0, uno::Sequence<css::beans::PropertyValue>(&hidden, 1));
  const auto sheets =
      uno::Reference<css::sheet::XSpreadsheetDocument>(made.document, uno::UNO_QUERY_THROW)
          ->getSheets();
  made.sheet.set(
      uno::Reference<css::container::XIndexAccess>(sheets, uno::UNO_QUERY_THROW)->getByIndex(0),
      uno::UNO_QUERY_THROW);

  uno::Sequence<uno::Sequence<uno::Any>> amounts(rows);
  const sal_Int32 columns = (orvel ? 1 : 0) + (own ? 1 : 0);
  std::uint64_t state = 0x2545'f491'4f6c'dd1d;
  for (sal_Int32 row = 0; row < rows; ++row) {
    state = state * 6364136223846793005 + 1442695040888963407;
    const std::uint64_t digits = 1 + (state >> 33) % 9;
    std::uint64_t limit = 1;
    for (std::uint64_t d = 0; d < digits; ++d) limit *= 10;
    const double amount = static_cast<double>((state >> 20) % (limit * 100)) / 100.0;
    amounts.getArray()[row] = uno::Sequence<uno::Any>(1);
    amounts.getArray()[row].getArray()[0] <<= amount;
  }
  // Entered with automatic calculation off, so that the sheet is computed once, by the first
  // calculateAll, not cell by cell as the formulas go in.
  uno::Reference<css::sheet::XCalculatable>(made.document, uno::UNO_QUERY_THROW)
      ->enableAutomaticCalculation(false);
  const auto range = [&](const std::string& name) {
    return made.sheet->getCellRangeByName(ToOffice(name));
  };
  const std::string last = std::to_string(rows);
  uno::Reference<css::sheet::XCellRangeData>(range("A1:A" + last), uno::UNO_QUERY_THROW)
      ->setDataArray(amounts);
  // The formulas of the first row filled down, as a user fills a column (each formula of
  // its own through the API costs the office milliseconds).
  sal_Int32 column = 1;
  if (orvel) made.sheet->getCellByPosition(column++, 0)->setFormula("=AMOUNTINWORDS(A1)");
  if (own) {
    char formula[96];
    std::snprintf(formula, sizeof formula, kOfficeWords, 1);
    made.sheet->getCellByPosition(column++, 0)->setFormula(ToOffice(std::string("=") + formula));
  }
  const std::string end_column = columns == 2 ? "C" : "B";
  uno::Reference<css::sheet::XCellSeries>(range("B1:" + end_column + last), uno::UNO_QUERY_THROW)
      ->fillAuto(css::sheet::FillDirection_TO_BOTTOM, 1);
  return made;
}

void Recalculate(benchmark::State& state, sal_Int32 rows, bool orvel, bool own) {
  try {
    Sheet sheet = NewSheet(rows, orvel, own);
    const auto calculatable =
        uno::Reference<css::sheet::XCalculatable>(sheet.document, uno::UNO_QUERY_THROW);
    calculatable->calculateAll();
    // Words in every column, else the row measures nothing.
    for (sal_Int32 column = 1; column <= (orvel ? 1 : 0) + (own ? 1 : 0); ++column) {
      const std::string words = Text(sheet.sheet->getCellByPosition(column, rows - 1));
      if (words.empty() || sheet.sheet->getCellByPosition(column, rows - 1)->getError() != 0) {
        state.SkipWithError("a column of the sheet has no words");
        return;
      }
      state.SetLabel(words.substr(0, 60));
    }
    for (auto _ : state) {
      const auto start = Clock::now();
      calculatable->calculateAll();
      state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["cells"] = static_cast<double>(rows * ((orvel ? 1 : 0) + (own ? 1 : 0)));
    state.SetItemsProcessed(state.iterations() * rows);
    uno::Reference<css::util::XCloseable>(sheet.document, uno::UNO_QUERY_THROW)->close(true);
  } catch (const uno::Exception& e) {
    state.SkipWithError(FromOffice(e.Message).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Options options = bench::TakeOptions(argc, argv);
  const sal_Int32 rows = options.smoke ? 1'000 : 100'000;
  const int iterations = options.smoke ? 1 : 5;
  const struct {
    const char* name;
    bool orvel, own;
  } columns[] = {
      {"AMOUNTINWORDS", true, false},
      {"office NatNum12 money", false, true},
      {"both beside each other", true, true},
  };
  for (const auto& c : columns) {
    benchmark::RegisterBenchmark((std::string("calc_recalc/") + c.name).c_str(),
                                 [rows, orvel = c.orvel, own = c.own](benchmark::State& state) {
                                   Recalculate(state, rows, orvel, own);
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  office_process.reset();
  std::error_code ignored;
  if (!office_folder.empty()) fs::remove_all(office_folder, ignored);
  return 0;
}
