// Orvel in a real Writer window on an X display (an Xvfb of the test's own): the voucher opened in
// the office's desktop build, its figures found and selected with the keyboard, Orvel, Amount in
// Words (Indian) chosen from the menu by its keys, the decimals query answered by clicking
// its OK button, and the document checked in the office and after saving. A picture of the
// filled voucher with the Orvel menu open is saved for the README.
#include <gtest/gtest.h>

#include <chrono>
#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/XUndoManager.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/XBookmarksSupplier.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/XChangesBatch.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "differential/documents.h"
#include "host/docx/docx_document.h"
#include "office/testing/office_process.h"
#include "office/testing/open_document.h"
#include "office/testing/virtual_display.h"
#include "office/uno_text.h"

namespace office {
namespace {

namespace uno = css::uno;
namespace fs = std::filesystem;
using testing::OfficeOptions;
using testing::OfficeProcess;

using testing::Eventually;
using testing::Keys;
using testing::MainText;
using testing::Output;
using testing::UndoOf;
using testing::Variable;

// The first window whose name holds the text, waited for.
std::string Window(const std::string& name) {
  return Output("timeout 30 xdotool search --sync --onlyvisible --name '" + name + "' | head -1");
}

// The window a dialog belongs to (its WM_TRANSIENT_FOR), or 0.
unsigned long TransientFor(const std::string& window) {
  const std::string property = Output("xprop -id " + window + " WM_TRANSIENT_FOR");
  const auto hash = property.find("# ");
  return hash == std::string::npos ? 0 : std::stoul(property.substr(hash + 2), nullptr, 16);
}

// Whether the window is there and shown (mapped, and its parents too).
bool Viewable(const std::string& window) {
  return Output("xwininfo -id " + window +
                " 2>/dev/null | grep -c 'Map State: IsViewable' || true") == "1";
}

// The window's place and size once the office has placed it: read alike three times in a
// row, 200 ms apart (a busy office may move a dialog it has shown).
std::string PlacedGeometry(const std::string& window) {
  std::string geometry;
  int alike = 0;
  for (int i = 0; i < 100 && alike < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string now = Output("xdotool getwindowgeometry --shell " + window);
    alike = now == geometry ? alike + 1 : 0;
    geometry = now;
  }
  return geometry;
}

// Answers a dialog by clicking `offset` pixels right of the middle of its foot, where a lone
// OK button stands (offset 0) or the OK of an OK and Cancel pair (offset -38), and tells
// whether the dialog went away. The dialog is clicked once it is shown and placed; a click
// that a loaded office did not take is given again, at most three times in all, and only
// while this very dialog is still shown, so a click in the wrong place never succeeds.
bool Answer(const std::string& window, int offset) {
  if (!Eventually([&] { return Viewable(window); })) return false;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::string geometry = PlacedGeometry(window);
    int x = 0, y = 0, width = 0, height = 0;
    if (std::sscanf(geometry.c_str(), "WINDOW=%*d\nX=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &x, &y, &width,
                    &height) != 4) {
      return !Viewable(window);  // gone while being read
    }
    if (!Viewable(window)) return true;
    Output("xdotool mousemove --sync " + std::to_string(x + width / 2 + offset) + " " +
           std::to_string(y + height - 18) + " click 1");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (!Viewable(window)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  return !Viewable(window);
}

std::string AnchorText(const uno::Reference<css::lang::XComponent>& document,
                       const std::string& name) {
  const auto bookmarks =
      uno::Reference<css::text::XBookmarksSupplier>(document, uno::UNO_QUERY_THROW)->getBookmarks();
  return FromOffice(uno::Reference<css::text::XTextContent>(bookmarks->getByName(ToOffice(name)),
                                                            uno::UNO_QUERY_THROW)
                        ->getAnchor()
                        ->getString());
}

std::string SelectedText(const uno::Reference<css::lang::XComponent>& document) {
  const uno::Reference<css::container::XIndexAccess> ranges(
      uno::Reference<css::view::XSelectionSupplier>(
          uno::Reference<css::frame::XModel>(document, uno::UNO_QUERY_THROW)
              ->getCurrentController(),
          uno::UNO_QUERY_THROW)
          ->getSelection(),
      uno::UNO_QUERY);
  if (!ranges.is() || ranges->getCount() == 0) return {};
  return FromOffice(
      uno::Reference<css::text::XTextRange>(ranges->getByIndex(0), uno::UNO_QUERY_THROW)
          ->getString());
}

constexpr const char* kWords = "Rs One Thousand Two Hundred Thirty Four And Paise Fifty Six  Only";

TEST(OfficeWindowTest, TheMenuFillsTheVoucherAfterTheDecimalsQuery) {
  testing::VirtualDisplay display;
  setenv("DISPLAY", display.name().c_str(), 1);

  const fs::path folder = fs::temp_directory_path() / ("orvel-window-" + std::to_string(getpid()));
  const fs::path startup = testing::StartupFolderHolding(folder, ORVEL_TEMPLATE);
  OfficeProcess office(testing::DesktopOptions(ORVEL_OXT, startup, display.name()));

  const auto document = office.Open(ORVEL_VOUCHER_DOCX);
  // Figures with three decimals, so that the run asks whether to use the first two.
  uno::Reference<css::text::XTextContent>(
      uno::Reference<css::text::XBookmarksSupplier>(document, uno::UNO_QUERY_THROW)
          ->getBookmarks()
          ->getByName("AMT"),
      uno::UNO_QUERY_THROW)
      ->getAnchor()
      ->setString("1234.567");

  const std::string window = Window("voucher.docx");
  ASSERT_FALSE(window.empty());
  Output("xdotool windowfocus --sync " + window);
  // The figures found with the office's find bar and left selected.
  Keys("ctrl+Home ctrl+f");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  Output("xdotool type --delay 60 1234.567");
  Keys("Return Escape");
  ASSERT_TRUE(Eventually([&] { return SelectedText(document) == "1234.567"; }))
      << "selected: " << SelectedText(document);

  // Orvel, Amount in Words (Indian), by the menu's keys.
  Keys("alt+l");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  Keys("i");

  // The decimals query is a modal window with its title; OK is the left of its two buttons.
  const std::string query = Window("More than two decimal positions");
  ASSERT_FALSE(query.empty());
  // It belongs to the document's window.
  EXPECT_EQ(TransientFor(query), std::stoul(window)) << Output("xprop -id " + query);
  ASSERT_TRUE(Answer(query, -38)) << "the query is still shown";

  ASSERT_TRUE(Eventually([&] { return AnchorText(document, "AMT_1") == kWords; }))
      << AnchorText(document, "AMT_1");
  EXPECT_EQ(AnchorText(document, "AMT_2"), kWords);
  const std::string text =
      FromOffice(uno::Reference<css::text::XTextDocument>(document, uno::UNO_QUERY_THROW)
                     ->getText()
                     ->getString());
  EXPECT_NE(text.find(std::string("The sum of ") + kWords + " is paid in full."), std::string::npos)
      << text;

  // The filled voucher with the Orvel menu open.
  Keys("alt+l");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const fs::path picture = fs::path(ORVEL_SCREENSHOT);
  Output(std::string(ORVEL_SCREEN_GRAB) + " " + picture.string());
  EXPECT_GT(fs::file_size(picture), 10000u);
  Keys("Escape Escape");

  const fs::path saved = office.folder() / "filled.docx";
  testing::StoreTo(document, saved, "MS Word 2007 XML");
  const auto file = ::docx::LoadDocx(saved);
  EXPECT_NE(file->Content()->Text().find(std::string("The sum of ") + kWords), std::string::npos);
  EXPECT_EQ(file->Bookmarks()->Item("AMT_1")->Range()->Text(), kWords);
  EXPECT_EQ(file->Variables()->Item("UNIT2")->Value(), "Paise");

  uno::Reference<css::util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace
}  // namespace office

namespace office {
namespace {

// The gate refusing (a Windows 8 profile in the registry store): the run shows the gate's
// and the converter's messages, each an office dialog with the OK button alone under the
// component's default caption, and the document stays as it was.
TEST(OfficeWindowTest, AGateRefusalShowsOkOnlyBoxesUnderTheComponentsCaption) {
  testing::VirtualDisplay display;
  setenv("DISPLAY", display.name().c_str(), 1);
  const fs::path folder = fs::temp_directory_path() / ("orvel-gate-" + std::to_string(getpid()));
  const fs::path startup = testing::StartupFolderHolding(folder, ORVEL_TEMPLATE);
  const fs::path store = folder / "registry.reg";
  Output("ORVEL_REGISTRY=" + store.string() + " " + ORVEL_ORVEL + " profile set 8");

  OfficeOptions options = testing::DesktopOptions(ORVEL_OXT, startup, display.name());
  options.environment["ORVEL_REGISTRY"] = store.string();
  OfficeProcess office(options);
  const auto document = office.Open(ORVEL_VOUCHER_DOCX);
  const auto text = uno::Reference<css::text::XTextDocument>(document, uno::UNO_QUERY_THROW);
  const std::string before = FromOffice(text->getText()->getString());

  const std::string window = Window("voucher.docx");
  ASSERT_FALSE(window.empty());
  Output("xdotool windowfocus --sync " + window);
  Keys("ctrl+Home ctrl+f");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  Output("xdotool type --delay 60 1234.50");
  Keys("Return Escape");
  ASSERT_TRUE(Eventually([&] { return SelectedText(document) == "1234.50"; }));
  Keys("ctrl+alt+shift+i");

  // The gate tells the platform it found under its own component's caption, then the
  // converter refuses the system under its own.
  for (const char* caption : {"Proj_REGFUNS_1", "PRJ_IND_WORDS"}) {
    SCOPED_TRACE(caption);
    const std::string dialog = Window(caption);
    ASSERT_FALSE(dialog.empty());
    EXPECT_EQ(TransientFor(dialog), std::stoul(window));
    ASSERT_TRUE(Answer(dialog, 0)) << "the dialog is still shown: no lone OK in its middle";
  }
  EXPECT_EQ(FromOffice(text->getText()->getString()), before);
  uno::Reference<css::util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace
}  // namespace office

namespace office {
namespace {

uno::Reference<css::text::XTextRange> Anchor(const uno::Reference<css::lang::XComponent>& document,
                                             const std::string& name) {
  return uno::Reference<css::text::XTextContent>(
             uno::Reference<css::text::XBookmarksSupplier>(document, uno::UNO_QUERY_THROW)
                 ->getBookmarks()
                 ->getByName(ToOffice(name)),
             uno::UNO_QUERY_THROW)
      ->getAnchor();
}

void Select(const uno::Reference<css::lang::XComponent>& document,
            const uno::Reference<css::text::XTextRange>& range) {
  uno::Reference<css::view::XSelectionSupplier>(
      uno::Reference<css::frame::XModel>(document, uno::UNO_QUERY_THROW)->getCurrentController(),
      uno::UNO_QUERY_THROW)
      ->select(uno::Any(range));
}

// The office's undo limit, for the documents opened after.
void SetUndoLimit(const uno::Reference<uno::XComponentContext>& context, sal_Int32 steps) {
  css::beans::NamedValue path;
  path.Name = "nodepath";
  path.Value <<= OUString("/org.openoffice.Office.Common/Undo");
  const uno::Any argument(path);
  const uno::Reference<css::beans::XPropertySet> undo(
      css::configuration::theDefaultProvider::get(context)->createInstanceWithArguments(
          "com.sun.star.configuration.ConfigurationUpdateAccess",
          uno::Sequence<uno::Any>(&argument, 1)),
      uno::UNO_QUERY_THROW);
  undo->setPropertyValue("Steps", uno::Any(steps));
  uno::Reference<css::util::XChangesBatch>(undo, uno::UNO_QUERY_THROW)->commitChanges();
}

// A desktop office on an X server of the test's own, with the template in its startup folder.
struct WindowOffice {
  explicit WindowOffice(const std::string& name)
      : folder(fs::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
    setenv("DISPLAY", display.name().c_str(), 1);
    office = std::make_unique<OfficeProcess>(testing::DesktopOptions(
        ORVEL_OXT, testing::StartupFolderHolding(folder, ORVEL_TEMPLATE), display.name()));
  }
  ~WindowOffice() {
    office.reset();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  testing::VirtualDisplay display;
  fs::path folder;
  std::unique_ptr<OfficeProcess> office;
};

// Each command from the menu, then one Ctrl+Z: a conversion's words, partners and settings
// are all taken back, and the settings that Clear Amount Settings removed come back.
TEST(OfficeWindowTest, EachCommandIsTakenBackByOneCtrlZ) {
  WindowOffice run("orvel-undo");
  const auto document = run.office->Open(ORVEL_VOUCHER_DOCX);
  const std::string window = Window("voucher.docx");
  ASSERT_FALSE(window.empty());
  Output("xdotool windowfocus --sync " + window);
  // Figures whose words differ in the two numberings.
  Anchor(document, "AMT")->setString("1234567.50");
  const std::string before = MainText(document);

  const struct {
    const char* keys;  // the command's key in the Orvel menu
    const char* words;
  } conversions[] = {
      {"i", "Rs Twelve Lakh Thirty Four Thousand Five Hundred Sixty Seven And Paise Fifty  Only"},
      {"t",
       "Rs One Million Two Hundred Thirty Four Thousand Five Hundred Sixty Seven And Paise Fifty  "
       "Only"},
  };
  for (const auto& conversion : conversions) {
    SCOPED_TRACE(conversion.keys);
    Select(document, Anchor(document, "AMT"));
    Keys("alt+l");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Keys(conversion.keys);
    ASSERT_TRUE(Eventually([&] {
      return FromOffice(Anchor(document, "AMT_1")->getString()) == conversion.words;
    })) << FromOffice(Anchor(document, "AMT_1")->getString());
    ASSERT_EQ(Variable(document, "UNIT1"), "Rs");
    Keys("ctrl+z");
    EXPECT_TRUE(Eventually([&] { return MainText(document) == before; })) << MainText(document);
    EXPECT_EQ(Variable(document, "UNIT1"), std::nullopt);
    EXPECT_EQ(Variable(document, "KCASE"), std::nullopt);
  }

  // A conversion stores the block's settings; Clear Amount Settings removes them; one
  // Ctrl+Z brings them back and leaves the conversion in place.
  Select(document, Anchor(document, "AMT"));
  Keys("ctrl+alt+shift+i");
  ASSERT_TRUE(Eventually([&] { return Variable(document, "UNIT1") == "Rs"; }));
  const std::string converted = MainText(document);
  Keys("alt+l");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  Keys("c");
  ASSERT_TRUE(Eventually([&] { return !Variable(document, "UNIT1"); }));
  EXPECT_EQ(FromOffice(UndoOf(document)->getCurrentUndoActionTitle()), "Clear Amount Settings");
  Keys("ctrl+z");
  EXPECT_TRUE(Eventually([&] { return Variable(document, "UNIT1") == "Rs"; }));
  EXPECT_EQ(Variable(document, "UNIT2"), "Paise");
  EXPECT_EQ(Variable(document, "KCASE"), "PROPER");
  EXPECT_EQ(MainText(document), converted);
  uno::Reference<css::util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
}

// A conversion that fails half way, with the office's undo stack full of the user's own
// steps: the block's settings are stored, then, while the decimals query is shown, the
// cursor is moved into the page header, where the run can neither go on nor write its error
// report. The command takes back what it did by its own undo step, says so, and the
// document is as it was, the user's steps still there.
TEST(OfficeWindowTest, ACommandFailingHalfWayLeavesTheDocumentAsItWasAtTheUndoLimit) {
  WindowOffice run("orvel-halfway");
  constexpr sal_Int32 kLimit = 5;
  SetUndoLimit(run.office->context(), kLimit);
  const auto document = run.office->Open(ORVEL_VOUCHER_DOCX);
  const std::string window = Window("voucher.docx");
  ASSERT_FALSE(window.empty());

  // A page header, and figures with three decimals so that the run asks its query.
  const auto styles =
      uno::Reference<css::style::XStyleFamiliesSupplier>(document, uno::UNO_QUERY_THROW)
          ->getStyleFamilies();
  uno::Reference<css::container::XNameAccess> pages(styles->getByName("PageStyles"),
                                                    uno::UNO_QUERY_THROW);
  OUString style;
  uno::Reference<css::beans::XPropertySet>(Anchor(document, "AMT"), uno::UNO_QUERY_THROW)
      ->getPropertyValue("PageStyleName") >>= style;
  const uno::Reference<css::beans::XPropertySet> page(pages->getByName(style),
                                                      uno::UNO_QUERY_THROW);
  page->setPropertyValue("HeaderIsOn", uno::Any(true));
  uno::Reference<css::text::XText> header;
  page->getPropertyValue("HeaderText") >>= header;
  header->setString("Voucher of the accounts office");
  Anchor(document, "AMT")->setString("1234.567");
  // The user's own edits fill the undo stack to the office's limit.
  const auto undo = UndoOf(document);
  for (int edit = 0; edit < 2 * kLimit; ++edit) {
    Anchor(document, "AMTX")->setString(ToOffice("AMTX-" + std::to_string(edit)));
  }
  // Full: twice as many edits as the limit, and no more steps than it.
  ASSERT_LE(undo->getAllUndoActionTitles().getLength(), kLimit);
  const OUString last_step = undo->getCurrentUndoActionTitle();
  const std::string before = MainText(document);

  Output("xdotool windowfocus --sync " + window);
  Select(document, Anchor(document, "AMT"));
  Keys("ctrl+alt+shift+i");
  const std::string query = Window("More than two decimal positions");
  ASSERT_FALSE(query.empty());
  ASSERT_EQ(Variable(document, "UNIT1"), "Rs");  // the run is half way
  Select(document, header->getStart());
  ASSERT_TRUE(Answer(query, -38)) << "the query is still shown";

  // The command's own message, under Orvel's caption, with its OK alone.
  const std::string message = Window("^Orvel$");
  ASSERT_FALSE(message.empty());
  EXPECT_EQ(TransientFor(message), std::stoul(window));
  ASSERT_TRUE(Answer(message, 0)) << "the message is still shown";

  EXPECT_EQ(MainText(document), before);
  EXPECT_EQ(Variable(document, "UNIT1"), std::nullopt);
  EXPECT_EQ(Variable(document, "KCASE"), std::nullopt);
  // The user's last edit is still in the text (before) and still the step to undo.
  EXPECT_LE(undo->getAllUndoActionTitles().getLength(), kLimit);
  EXPECT_EQ(FromOffice(undo->getCurrentUndoActionTitle()), FromOffice(last_step));
  EXPECT_FALSE(undo->isRedoPossible());
  uno::Reference<css::util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
}

}  // namespace
}  // namespace office

namespace office {
namespace {

// The voucher with logos anchored as characters before the marker and before the figures:
// the figures selected in the window, Orvel's menu writes the words that the file host writes
// into the same .docx, at the parameter block.
TEST(OfficeWindowTest, TheLogoVoucherGetsTheFileHostsWords) {
  testing::VirtualDisplay display;
  setenv("DISPLAY", display.name().c_str(), 1);
  const fs::path folder = fs::temp_directory_path() / ("orvel-logo-" + std::to_string(getpid()));
  const fs::path startup = testing::StartupFolderHolding(folder, ORVEL_TEMPLATE);
  const fs::path voucher = folder / "logo_voucher.docx";
  differential::WriteLogoVoucher(voucher);

  OfficeProcess office(testing::DesktopOptions(ORVEL_OXT, startup, display.name()));
  const auto document = office.Open(voucher);

  const std::string window = Window("logo_voucher.docx");
  ASSERT_FALSE(window.empty());
  Output("xdotool windowfocus --sync " + window);
  Keys("ctrl+Home ctrl+f");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  Output("xdotool type --delay 60 1000.50");
  Keys("Return Escape");
  ASSERT_TRUE(Eventually([&] { return SelectedText(document) == "1000.50"; }))
      << "selected: " << SelectedText(document);
  Keys("alt+l");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  Keys("i");

  const auto text = uno::Reference<css::text::XTextDocument>(document, uno::UNO_QUERY_THROW);
  const std::string words = "In words Rs One Thousand  And Paise Fifty  Only only.";
  EXPECT_TRUE(Eventually([&] {
    return FromOffice(text->getText()->getString()).find(words) != std::string::npos;
  })) << FromOffice(text->getText()->getString());
  EXPECT_EQ(AnchorText(document, "AMT"), "1000.50");

  uno::Reference<css::util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace
}  // namespace office
