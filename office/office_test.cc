// The extension in a real headless office: the sample voucher opened, its figures selected
// through UNO, each command dispatched as the menu dispatches it, the words, partners and
// variables read back through UNO and from the saved file, and each command undone in one step.
#include <gtest/gtest.h>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/XUndoManager.hpp>
#include <com/sun/star/text/XBookmarksSupplier.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "host/docx/docx_document.h"
#include "office/testing/office_process.h"
#include "office/testing/open_document.h"
#include "office/uno_text.h"

namespace office {
namespace {

namespace uno = css::uno;
namespace fs = std::filesystem;
using testing::OfficeOptions;
using testing::OfficeProcess;

constexpr const char* kIndian = "vnd.orvel:AmountInWordsIndian";
constexpr const char* kInternational = "vnd.orvel:AmountInWordsInternational";
constexpr const char* kClear = "vnd.orvel:ClearAmountSettings";

// A startup folder holding the template as the installer writes it.
fs::path StartupFolderWithTemplate(const fs::path& parent) {
  const fs::path folder = parent / "Startup";
  fs::create_directories(folder);
  fs::copy_file(ORVEL_TEMPLATE, folder / "KEO_WRDI_NEW.DOT", fs::copy_options::overwrite_existing);
  return folder;
}

// One office for the suite, started in SetUpTestSuite.
class OfficeCommandTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = fs::temp_directory_path() / ("orvel-startup-" + std::to_string(getpid()));
    OfficeOptions options;
    options.extension = ORVEL_OXT;
    options.startup_folder = StartupFolderWithTemplate(folder_);
    office_ = new OfficeProcess(options);
  }
  static void TearDownTestSuite() {
    delete office_;
    office_ = nullptr;
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  void SetUp() override {
    document_ = office_->Open(ORVEL_VOUCHER_DOCX);
    ASSERT_TRUE(document_.is());
    frame_ = OfficeProcess::FrameOf(document_);
  }
  void TearDown() override {
    if (document_.is()) {
      uno::Reference<css::util::XCloseable>(document_, uno::UNO_QUERY_THROW)->close(true);
    }
  }

  uno::Reference<css::text::XTextDocument> Text() const {
    return uno::Reference<css::text::XTextDocument>(document_, uno::UNO_QUERY_THROW);
  }
  std::string MainText() const { return testing::MainText(document_); }

  uno::Reference<css::text::XTextRange> Bookmark(const std::string& name) const {
    const auto bookmarks =
        uno::Reference<css::text::XBookmarksSupplier>(document_, uno::UNO_QUERY_THROW)
            ->getBookmarks();
    if (!bookmarks->hasByName(ToOffice(name))) return {};
    return uno::Reference<css::text::XTextContent>(bookmarks->getByName(ToOffice(name)),
                                                   uno::UNO_QUERY_THROW)
        ->getAnchor();
  }
  std::string BookmarkText(const std::string& name) const {
    const auto anchor = Bookmark(name);
    return anchor.is() ? FromOffice(anchor->getString()) : "(no bookmark " + name + ")";
  }

  std::optional<std::string> Variable(const std::string& name) const {
    return testing::Variable(document_, name);
  }

  // Selects the figures: the text of the base bookmark AMT.
  void SelectFigures() {
    uno::Reference<css::view::XSelectionSupplier>(
        uno::Reference<css::frame::XModel>(document_, uno::UNO_QUERY_THROW)->getCurrentController(),
        uno::UNO_QUERY_THROW)
        ->select(uno::Any(Bookmark("AMT")));
  }

  uno::Reference<css::document::XUndoManager> Undo() const { return testing::UndoOf(document_); }

  fs::path Save(const std::string& name) const {
    const fs::path path = office_->folder() / name;
    testing::StoreTo(document_, path, "MS Word 2007 XML");
    return path;
  }

  static OfficeProcess* office_;
  static inline fs::path folder_;  // the startup folder, removed after the suite
  uno::Reference<css::lang::XComponent> document_;
  uno::Reference<css::frame::XFrame> frame_;
};

OfficeProcess* OfficeCommandTest::office_ = nullptr;

constexpr const char* kVoucherWords =
    "Rs One Thousand Two Hundred Thirty Four And Paise Fifty  Only";

TEST_F(OfficeCommandTest, IndianWordsGoToTheBlockAndEveryPartnerAndIntoTheSavedFile) {
  SelectFigures();
  ASSERT_TRUE(office_->Dispatch(frame_, kIndian).ran);

  const std::string text = MainText();
  EXPECT_NE(text.find(std::string("The sum of ") + kVoucherWords + " is paid in full."),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("!@#"), std::string::npos) << text;
  EXPECT_EQ(BookmarkText("AMT_1"), kVoucherWords);
  EXPECT_EQ(BookmarkText("AMT_2"), kVoucherWords);
  EXPECT_EQ(BookmarkText("AMT"), "1234.50");
  EXPECT_EQ(BookmarkText("AMTX"), "AMTX-0427");
  EXPECT_EQ(Variable("UNIT1"), "Rs");
  EXPECT_EQ(Variable("UNIT2"), "Paise");
  EXPECT_EQ(Variable("KCASE"), "PROPER");

  // Saved as .docx and read back from the file: the words and the settings are in it.
  const auto saved = ::docx::LoadDocx(Save("filled.docx"));
  const std::string saved_text = saved->Content()->Text();
  EXPECT_NE(saved_text.find(std::string("The sum of ") + kVoucherWords), std::string::npos)
      << saved_text;
  EXPECT_EQ(saved->Bookmarks()->Item("AMT_1")->Range()->Text(), kVoucherWords);
  EXPECT_EQ(saved->Variables()->Item("UNIT1")->Value(), "Rs");
  EXPECT_EQ(saved->Variables()->Item("KCASE")->Value(), "PROPER");
}

// Each conversion is one step named for its command; one undo takes back the words, the
// partners and the settings the block stored, and one redo puts them all back.
TEST_F(OfficeCommandTest, OneUndoTakesTheWholeConversionBack) {
  const struct {
    const char* command;
    const char* title;
  } cases[] = {{kIndian, "Amount in Words (Indian)"},
               {kInternational, "Amount in Words (International)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    TearDown();
    SetUp();
    const std::string before = MainText();
    const sal_Int32 steps = Undo()->getAllUndoActionTitles().getLength();
    SelectFigures();
    ASSERT_TRUE(office_->Dispatch(frame_, c.command).ran);
    ASSERT_NE(MainText(), before);
    ASSERT_EQ(Variable("UNIT1"), "Rs");
    const std::string after = MainText();
    EXPECT_EQ(FromOffice(Undo()->getCurrentUndoActionTitle()), c.title);
    EXPECT_EQ(Undo()->getAllUndoActionTitles().getLength(), steps + 1);

    Undo()->undo();
    EXPECT_EQ(MainText(), before);
    EXPECT_EQ(BookmarkText("AMT_1"), "(words for the receipt)");
    EXPECT_EQ(Variable("UNIT1"), std::nullopt);
    EXPECT_EQ(Variable("KCASE"), std::nullopt);

    Undo()->redo();
    EXPECT_EQ(MainText(), after);
    EXPECT_EQ(Variable("UNIT1"), "Rs");
    EXPECT_EQ(Variable("KCASE"), "PROPER");
  }
}

// Clear Amount Settings is a step of its own: one undo brings the variables back with their
// values and leaves the conversion before it in place; one redo clears them again.
TEST_F(OfficeCommandTest, OneUndoBringsTheClearedSettingsBack) {
  SelectFigures();
  ASSERT_TRUE(office_->Dispatch(frame_, kIndian).ran);
  const std::string converted = MainText();
  ASSERT_TRUE(office_->Dispatch(frame_, kClear).ran);
  ASSERT_EQ(Variable("UNIT1"), std::nullopt);
  EXPECT_EQ(FromOffice(Undo()->getCurrentUndoActionTitle()), "Clear Amount Settings");

  Undo()->undo();
  EXPECT_EQ(Variable("UNIT1"), "Rs");
  EXPECT_EQ(Variable("UNIT2"), "Paise");
  EXPECT_EQ(Variable("KCASE"), "PROPER");
  EXPECT_EQ(MainText(), converted);
  EXPECT_EQ(FromOffice(Undo()->getCurrentUndoActionTitle()), "Amount in Words (Indian)");

  Undo()->redo();
  EXPECT_EQ(Variable("UNIT1"), std::nullopt);
  EXPECT_EQ(Variable("KCASE"), std::nullopt);
}

TEST_F(OfficeCommandTest, EachConversionUsesItsNumbering) {
  struct Case {
    const char* command;
    const char* words;
  };
  const Case cases[] = {
      {kIndian,
       "Rs Twelve Lakh Thirty Four Thousand Five Hundred Sixty Seven And Paise Fifty  Only"},
      {kInternational,
       "Rs One Million Two Hundred Thirty Four Thousand Five Hundred Sixty Seven And Paise Fifty  "
       "Only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    TearDown();
    SetUp();
    Bookmark("AMT")->setString("1234567.50");
    SelectFigures();
    ASSERT_TRUE(office_->Dispatch(frame_, c.command).ran);
    EXPECT_EQ(BookmarkText("AMT_1"), c.words);
    EXPECT_NE(MainText().find(std::string("The sum of ") + c.words), std::string::npos);
  }
}

// Figures in digits of another script read as 0: the user is asked before anything is
// written, and Cancel (which a headless office answers every query with) leaves the
// document as it was, with nothing to undo.
TEST_F(OfficeCommandTest, DigitsOfAnotherScriptAreAskedAboutBeforeAnythingIsWritten) {
  for (const char* command : {kIndian, kInternational}) {
    SCOPED_TRACE(command);
    TearDown();
    SetUp();
    Bookmark("AMT")->setString(ToOffice("१५००.२५"));
    const std::string before = MainText();
    const sal_Int32 steps = Undo()->getAllUndoActionTitles().getLength();
    SelectFigures();

    ASSERT_TRUE(office_->Dispatch(frame_, command).ran);

    EXPECT_EQ(MainText(), before);
    EXPECT_EQ(BookmarkText("AMT_1"), "(words for the receipt)");
    EXPECT_EQ(Variable("UNIT1"), std::nullopt);
    EXPECT_EQ(Undo()->getAllUndoActionTitles().getLength(), steps);
  }
}

TEST_F(OfficeCommandTest, ClearAmountSettingsRemovesTheDocumentsVariables) {
  SelectFigures();
  ASSERT_TRUE(office_->Dispatch(frame_, kIndian).ran);
  ASSERT_EQ(Variable("UNIT1"), "Rs");
  ASSERT_TRUE(office_->Dispatch(frame_, kClear).ran);
  EXPECT_EQ(Variable("UNIT1"), std::nullopt);
  EXPECT_EQ(Variable("UNIT2"), std::nullopt);
  EXPECT_EQ(Variable("KCASE"), std::nullopt);
}

// A converter that cannot be created (its registered component file is gone) is a failure
// outside the run: the command reports it and the document stays as it was.
TEST(OfficeCommandFailureTest, AMissingConverterChangesNothing) {
  const fs::path folder = fs::temp_directory_path() / ("orvel-missing-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path store = folder / "registry.reg";
  const fs::path gone = folder / "IND_WORDS.dll";
  fs::copy_file(ORVEL_IND_WORDS_DLL, gone, fs::copy_options::overwrite_existing);
  const std::string command = std::string("ORVEL_REGISTRY=") + store.string() + " " +
                              ORVEL_REGSVR32 + " /s " + gone.string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  fs::remove(gone);

  OfficeOptions options;
  options.extension = ORVEL_OXT;
  options.startup_folder = StartupFolderWithTemplate(folder);
  options.environment["ORVEL_REGISTRY"] = store.string();
  OfficeProcess office(options);
  const auto document = office.Open(ORVEL_VOUCHER_DOCX);
  const auto text = uno::Reference<css::text::XTextDocument>(document, uno::UNO_QUERY_THROW);
  const std::string before = FromOffice(text->getText()->getString());
  const auto undo = testing::UndoOf(document);
  const sal_Int32 steps = undo->getAllUndoActionTitles().getLength();

  const auto outcome = office.Dispatch(OfficeProcess::FrameOf(document), kIndian);
  EXPECT_TRUE(outcome.dispatched);
  EXPECT_FALSE(outcome.ran);
  EXPECT_EQ(outcome.message.rfind("Orvel cannot create its converter: ", 0), 0u) << outcome.message;
  EXPECT_NE(outcome.message.find("The document is unchanged."), std::string::npos);
  EXPECT_EQ(FromOffice(text->getText()->getString()), before);
  EXPECT_EQ(undo->getAllUndoActionTitles().getLength(), steps);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace
}  // namespace office
