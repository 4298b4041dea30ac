// AMOUNTINWORDS in a real headless Calc with the extension installed as packed, and a
// startup folder without the template, since the function does not depend on it: its words
// against `orvel words` over a table of amounts and options, its error values, recalculation
// when an amount changes, a spreadsheet saved as .ods and opened again, the cached words of
// an .xlsx export, and the function's descriptions as the office's function list gives them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/sheet/FunctionArgument.hpp>
#include <com/sun/star/sheet/XCalculatable.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/docx/docx_fixture.h"
#include "host/office/office_file.h"
#include "office/testing/office_process.h"
#include "office/testing/open_document.h"
#include "office/testing/run_program.h"
#include "office/uno_text.h"
#include "vb/strings.h"

namespace office {
namespace {

namespace uno = css::uno;
namespace fs = std::filesystem;
using testing::OfficeOptions;
using testing::OfficeProcess;

// The office's error number of an argument refused by an add-in function ("Err:502").
constexpr sal_Int32 kInvalidArgument = 502;

// Runs `orvel ARGS...` with the test's environment and the variables given over it.
testing::ProgramRun RunOrvel(const std::vector<std::string>& arguments,
                             const std::map<std::string, std::string>& variables = {}) {
  return testing::RunProgram(ORVEL_ORVEL, arguments, variables);
}

// What `orvel words ARGS...` prints on standard output, without its line feed.
std::string OrvelWords(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = {"words"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  testing::ProgramRun run = RunOrvel(args);
  EXPECT_EQ(run.status, 0) << "orvel words failed";
  if (!run.out.empty() && run.out.back() == '\n') run.out.pop_back();
  return run.out;
}

OUString UrlOf(const fs::path& path) { return ToOffice(host::office::FileUrl(path)); }

uno::Sequence<css::beans::PropertyValue> Properties(const std::map<std::string, uno::Any>& values) {
  uno::Sequence<css::beans::PropertyValue> properties(static_cast<sal_Int32>(values.size()));
  sal_Int32 i = 0;
  for (const auto& [name, value] : values) {
    properties.getArray()[i].Name = ToOffice(name);
    properties.getArray()[i].Value = value;
    ++i;
  }
  return properties;
}

// A text for a formula: in double quotes, quotes doubled.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// One office for the suite; each test a new spreadsheet.
class CalcFunctionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = fs::temp_directory_path() / ("orvel-calc-" + std::to_string(getpid()));
    fs::create_directories(folder_ / "Startup");
    OfficeOptions options;
    options.extension = ORVEL_OXT;
    options.startup_folder = folder_ / "Startup";
    office_ = new OfficeProcess(options);
  }
  static void TearDownTestSuite() {
    delete office_;
    office_ = nullptr;
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  void SetUp() override { Load("private:factory/scalc"); }
  void TearDown() override { Close(); }

  void Load(const OUString& url) {
    document_ = office_->desktop()->loadComponentFromURL(url, "_blank", 0,
                                                         Properties({{"Hidden", uno::Any(true)}}));
    ASSERT_TRUE(document_.is());
    const auto sheets =
        uno::Reference<css::sheet::XSpreadsheetDocument>(document_, uno::UNO_QUERY_THROW)
            ->getSheets();
    sheet_.set(
        uno::Reference<css::container::XIndexAccess>(sheets, uno::UNO_QUERY_THROW)->getByIndex(0),
        uno::UNO_QUERY_THROW);
  }
  void Close() {
    if (document_.is()) {
      uno::Reference<css::util::XCloseable>(document_, uno::UNO_QUERY_THROW)->close(true);
    }
    document_.clear();
    sheet_.clear();
  }

  uno::Reference<css::table::XCell> Cell(sal_Int32 column, sal_Int32 row) const {
    return sheet_->getCellByPosition(column, row);
  }
  void SetText(sal_Int32 column, sal_Int32 row, const std::string& text) const {
    uno::Reference<css::text::XText>(Cell(column, row), uno::UNO_QUERY_THROW)
        ->setString(ToOffice(text));
  }
  void SetFormula(sal_Int32 column, sal_Int32 row, const std::string& formula) const {
    Cell(column, row)->setFormula(ToOffice(formula));
  }
  std::string Text(sal_Int32 column, sal_Int32 row) const {
    return FromOffice(
        uno::Reference<css::text::XText>(Cell(column, row), uno::UNO_QUERY_THROW)->getString());
  }
  void Store(const fs::path& path, const char* filter) const {
    testing::StoreTo(document_, path, filter);
  }

  static inline OfficeProcess* office_ = nullptr;
  static inline fs::path folder_;
  uno::Reference<css::lang::XComponent> document_;
  uno::Reference<css::sheet::XSpreadsheet> sheet_;
};

// An amount as the cell holds it, and the text `orvel words` is given for it: a number as
// the runtime writes it (15 significant digits), a text as it is.
struct Amount {
  bool number;
  double value;
  std::string text;
};

const Amount kAmounts[] = {
    {true, 1234.5, "1234.5"},
    {true, 0.05, "0.05"},
    {true, 100000, "100000"},
    {true, 12345678.9, "12345678.9"},
    {true, 987654321012.34, "987654321012.34"},
    {true, 1234.5678, "1234.5678"},  // more than two decimals: the first two
    {true, 1e15, "1E+15"},
    {true, 0, "0"},
    {false, 0, "1234.50"},
    {false, 0, "1,23,45,678.25"},
    {false, 0, "1,234,567"},
    {false, 0, "  42 "},
    {false, 0, "12,50"},
    {false, 0, "7.999"},
};

TEST_F(CalcFunctionTest, GivesTheWordsOfOrvelWordsForEachAmountAndOption) {
  const std::string numberings[] = {"", "indian", "INTERNATIONAL", " International "};
  const std::pair<std::string, std::string> units[] = {
      {"", ""}, {" Rs. ", " Ps "}, {"₹", "पैसे"}, {"Dollars", ""}};
  const std::string cases[] = {"", "proper", " lower ", "Title"};

  struct Expected {
    sal_Int32 row;
    std::string words;
    std::string trace;
  };
  std::vector<Expected> expected;
  sal_Int32 row = 0;
  for (const std::string& numbering : numberings) {
    for (std::size_t u = 0; u < std::size(units); ++u) {
      for (const std::string& kcase : cases) {
        // The options of the formula, left out where empty, and of orvel words.
        std::vector<std::string> options;
        std::string formula_options;
        const bool international = vb::UCase(vb::Trim(numbering)) == "INTERNATIONAL";
        if (international) options.push_back("--international");
        if (u > 0) {
          options.push_back("--unit1=" + units[u].first);
          options.push_back("--unit2=" + units[u].second);
        }
        if (!kcase.empty()) options.push_back("--case=" + kcase);
        formula_options += ";" + (numbering.empty() ? std::string() : Quoted(numbering));
        formula_options += ";" + (u > 0 ? Quoted(units[u].first) : std::string());
        formula_options += ";" + (u > 0 ? Quoted(units[u].second) : std::string());
        formula_options += ";" + (kcase.empty() ? std::string() : Quoted(kcase));

        for (const Amount& amount : kAmounts) {
          if (amount.number) {
            Cell(0, row)->setValue(amount.value);
          } else {
            SetText(0, row, amount.text);
          }
          SetFormula(1, row, "=AMOUNTINWORDS(A" + std::to_string(row + 1) + formula_options + ")");
          std::vector<std::string> arguments = options;
          arguments.push_back("--");
          arguments.push_back(amount.text);
          expected.push_back(
              {row, OrvelWords(arguments), "«" + amount.text + "» with" + formula_options});
          ++row;
        }
      }
    }
  }
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.trace);
    EXPECT_EQ(Cell(1, e.row)->getError(), 0);
    EXPECT_EQ(Text(1, e.row), e.words);
  }
}

// A refused amount or option is an error value, never words: « RS.    ONLY» is not written
// for an amount without figures.
TEST_F(CalcFunctionTest, GivesAnErrorValueForARefusedAmountOrOption) {
  Cell(0, 0)->setValue(-5);
  SetText(0, 1, "Rs. 500");
  SetText(0, 2, "-12.50");
  SetText(0, 3, "1E400");
  Cell(0, 4)->setValue(100);
  const std::string formulas[] = {
      "=AMOUNTINWORDS(A1)",                   // negative
      "=AMOUNTINWORDS(A2)",                   // no figures in front
      "=AMOUNTINWORDS(A3)",                   // negative as a text
      "=AMOUNTINWORDS(A4)",                   // too large for a number
      "=AMOUNTINWORDS(\"\")",                 // an empty text
      "=AMOUNTINWORDS()",                     // no amount
      "=AMOUNTINWORDS(A5;\"METRIC\")",        // neither numbering
      "=AMOUNTINWORDS(A5;1)",                 // a number for the numbering
      "=AMOUNTINWORDS(A1:A2)",                // more than one cell
      "=AMOUNTINWORDS(A5;\"INDIAN\";A1:A2)",  // more than one cell for a unit
  };
  for (sal_Int32 row = 0; row < static_cast<sal_Int32>(std::size(formulas)); ++row) {
    SetFormula(1, row, formulas[row]);
  }
  for (sal_Int32 row = 0; row < static_cast<sal_Int32>(std::size(formulas)); ++row) {
    SCOPED_TRACE(formulas[row]);
    EXPECT_EQ(Cell(1, row)->getError(), kInvalidArgument);
    EXPECT_EQ(Text(1, row), "Err:502");
  }
  // A range of one cell is that cell.
  SetFormula(2, 0, "=AMOUNTINWORDS(A5:A5;\"INDIAN\";A5:A5)");
  EXPECT_EQ(Text(2, 0), OrvelWords({"--unit1=100", "100"}));
}

TEST_F(CalcFunctionTest, RecalculatesWhenTheAmountChanges) {
  Cell(0, 0)->setValue(1234.5);
  SetFormula(1, 0, "=AMOUNTINWORDS(A1)");
  SetFormula(2, 0, "=AMOUNTINWORDS(\"1234.50\")");
  EXPECT_EQ(Text(1, 0), OrvelWords({"1234.50"}));
  EXPECT_EQ(Text(1, 0), Text(2, 0));

  Cell(0, 0)->setValue(250000);
  EXPECT_EQ(Text(1, 0), OrvelWords({"250000"}));
  SetText(0, 0, "Rs. 12");
  EXPECT_EQ(Cell(1, 0)->getError(), kInvalidArgument);
  SetText(0, 0, "12");
  EXPECT_EQ(Text(1, 0), OrvelWords({"12"}));
}

TEST_F(CalcFunctionTest, KeepsFormulasAndWordsThroughAnOdsFile) {
  Cell(0, 0)->setValue(1234.5);
  SetFormula(1, 0, "=AMOUNTINWORDS(A1;\"INTERNATIONAL\";\"USD\";\"Cents\";\"PROPER\")");
  const std::string words =
      OrvelWords({"--international", "--unit1=USD", "--unit2=Cents", "--case=PROPER", "1234.5"});
  ASSERT_EQ(Text(1, 0), words);
  const fs::path file = office_->folder() / "payments.ods";
  Store(file, "calc8");
  Close();

  // The file keeps the function under its programmatic name (which the office writes in
  // either letter case, and reads in any) and its last words.
  const auto entries = docx::testing::ReadZip(file);
  const std::string& content = entries.at("content.xml");
  EXPECT_NE(vb::UCase(content).find("\"OF:=ORG.ORVEL.SHEET.AMOUNTINWORDS.AMOUNTINWORDS([.A1];"),
            std::string::npos)
      << content;
  EXPECT_NE(content.find("office:string-value=\"" + words + "\""), std::string::npos);

  Load(UrlOf(file));
  const std::string formula = FromOffice(Cell(1, 0)->getFormula());
  EXPECT_EQ(vb::UCase(formula),
            "=ORG.ORVEL.SHEET.AMOUNTINWORDS.AMOUNTINWORDS(A1;\"INTERNATIONAL\";\"USD\";\"CENTS\";"
            "\"PROPER\")");
  EXPECT_EQ(Text(1, 0), words);
  Cell(0, 0)->setValue(99);
  EXPECT_EQ(Text(1, 0),
            OrvelWords({"--international", "--unit1=USD", "--unit2=Cents", "--case=PROPER", "99"}));
}

// Another spreadsheet program shows the words computed last, which the export keeps under
// the function's programmatic name.
TEST_F(CalcFunctionTest, ExportsTheLastWordsToXlsx) {
  Cell(0, 0)->setValue(5000);
  SetFormula(1, 0, "=AMOUNTINWORDS(A1)");
  SetFormula(1, 1, "=AMOUNTINWORDS(-1)");
  const std::string words = OrvelWords({"5000"});
  const fs::path file = office_->folder() / "payments.xlsx";
  Store(file, "Calc MS Excel 2007 XML");
  const auto entries = docx::testing::ReadZip(file);
  const std::string& sheet = entries.at("xl/worksheets/sheet1.xml");
  EXPECT_NE(sheet.find("AMOUNTINWORDS"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("<v>" + words + "</v>"), std::string::npos) << sheet;
  EXPECT_NE(
      sheet.find("t=\"e\"><f "
                 "aca=\"false\">ORG.ORVEL.SHEET.AMOUNTINWORDS.AMOUNTINWORDS(-1)</f><v>#VALUE!</v>"),
      std::string::npos)
      << sheet;

  // Opened again in this office, the function is found under the name the export wrote.
  // (The office reads the cached text without its leading blank: the export writes no
  // xml:space="preserve" on it.)
  Close();
  Load(UrlOf(file));
  Cell(0, 0)->setValue(70);
  EXPECT_EQ(Text(1, 0), OrvelWords({"70"}));
}

// The function as the Function Wizard, the function list and autocompletion know it.
TEST_F(CalcFunctionTest, DescribesTheFunctionAndItsArguments) {
  const auto descriptions = uno::Reference<css::container::XNameAccess>(
      office_->context()->getServiceManager()->createInstanceWithContext(
          "com.sun.star.sheet.FunctionDescriptions", office_->context()),
      uno::UNO_QUERY_THROW);
  ASSERT_TRUE(descriptions->hasByName("AMOUNTINWORDS"));
  uno::Sequence<css::beans::PropertyValue> properties;
  ASSERT_TRUE(descriptions->getByName("AMOUNTINWORDS") >>= properties);
  std::map<std::string, uno::Any> values;
  for (const auto& p : properties) values[FromOffice(p.Name)] = p.Value;

  OUString description;
  values["Description"] >>= description;
  EXPECT_NE(FromOffice(description).find("in words"), std::string::npos);
  sal_Int32 category = 0;
  values["Category"] >>= category;
  EXPECT_EQ(category, 11);  // the office's category of add-in functions

  uno::Sequence<css::sheet::FunctionArgument> arguments;
  ASSERT_TRUE(values["Arguments"] >>= arguments);
  const std::vector<std::string> names = {"Amount", "Numbering", "Unit1", "Unit2", "Case"};
  ASSERT_EQ(arguments.getLength(), static_cast<sal_Int32>(names.size()));
  for (sal_Int32 i = 0; i < arguments.getLength(); ++i) {
    SCOPED_TRACE(names[static_cast<std::size_t>(i)]);
    EXPECT_EQ(FromOffice(arguments[i].Name), names[static_cast<std::size_t>(i)]);
    EXPECT_FALSE(arguments[i].Description.isEmpty());
  }
  EXPECT_NE(FromOffice(arguments[1].Description).find("INTERNATIONAL"), std::string::npos);
}

// The function comes with the extension as `orvel office install` adds it, whatever the
// startup folder holds, and goes with it.
TEST(CalcFunctionInstall, ComesWithTheExtensionAndGoesWithIt) {
  const fs::path folder =
      fs::temp_directory_path() / ("orvel-calc-install-" + std::to_string(getpid()));
  fs::create_directories(folder / "Startup");
  const std::map<std::string, std::string> places = {
      {"UNO_SHARED_PACKAGES_CACHE", FromOffice(UrlOf(folder / "shared"))},
      {"UserInstallation", FromOffice(UrlOf(folder / "profile"))},
      {"ORVEL_SOFFICE", (testing::OfficeProgramFolder() / "soffice").string()},
  };
  const auto found = [&] {
    OfficeOptions options;
    options.folder = folder;
    options.startup_folder = folder / "Startup";
    OfficeProcess office(options);
    const auto descriptions = uno::Reference<css::container::XNameAccess>(
        office.context()->getServiceManager()->createInstanceWithContext(
            "com.sun.star.sheet.FunctionDescriptions", office.context()),
        uno::UNO_QUERY_THROW);
    const auto document = office.desktop()->loadComponentFromURL(
        "private:factory/scalc", "_blank", 0, Properties({{"Hidden", uno::Any(true)}}));
    const auto sheets =
        uno::Reference<css::sheet::XSpreadsheetDocument>(document, uno::UNO_QUERY_THROW)
            ->getSheets();
    const uno::Reference<css::sheet::XSpreadsheet> sheet(
        uno::Reference<css::container::XIndexAccess>(sheets, uno::UNO_QUERY_THROW)->getByIndex(0),
        uno::UNO_QUERY_THROW);
    sheet->getCellByPosition(0, 0)->setFormula("=AMOUNTINWORDS(5)");
    const std::string words = FromOffice(
        uno::Reference<css::text::XText>(sheet->getCellByPosition(0, 0), uno::UNO_QUERY_THROW)
            ->getString());
    const bool described = descriptions->hasByName("AMOUNTINWORDS");
    uno::Reference<css::util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
    return std::pair{described, words};
  };

  ASSERT_EQ(RunOrvel({"office", "install", "--shared"}, places).status, 0);
  EXPECT_EQ(found(), std::pair(true, OrvelWords({"5"})));
  ASSERT_EQ(RunOrvel({"office", "remove", "--shared"}, places).status, 0);
  EXPECT_EQ(found(), std::pair(false, std::string("#NAME?")));

  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace
}  // namespace office
