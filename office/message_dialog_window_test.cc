// Orvel's decimals query as a user sees it in a real Writer window under a window manager on an
// X display of the test's own. What the query's title and prompt need is taken from the screen
// too: the office and the window manager first draw them in a window far wider than either
// text; the query passes when that very ink is found in its title bar and in its own window,
// with room around the prompt. Then the query is answered with Return, Escape and by closing
// its window, and the document gets the words of each answer.
#include <gtest/gtest.h>

#include <chrono>
#include <com/sun/star/awt/PosSize.hpp>
#include <com/sun/star/awt/Rectangle.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/WindowAttribute.hpp>
#include <com/sun/star/awt/WindowClass.hpp>
#include <com/sun/star/awt/WindowDescriptor.hpp>
#include <com/sun/star/awt/XDialog.hpp>
#include <com/sun/star/awt/XFixedText.hpp>
#include <com/sun/star/awt/XToolkit2.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/awt/XWindowPeer.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/text/XBookmarksSupplier.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "office/testing/office_process.h"
#include "office/testing/screen_picture.h"
#include "office/testing/virtual_display.h"
#include "office/testing/window_manager.h"
#include "office/uno_text.h"

namespace office {
namespace {

namespace uno = css::uno;
namespace awt = css::awt;
namespace fs = std::filesystem;
using testing::Box;
using testing::Eventually;
using testing::Ink;
using testing::Keys;
using testing::Output;

constexpr const char* kTitle = "More than two decimal positions";
constexpr const char* kPrompt = "Only first two decimal places will be considered.";
// Pixels kept free around the prompt: the office's own box left two.
constexpr int kMargin = 6;

// The first shown window whose name is the text, waited for.
std::string Window(const std::string& name) {
  return Output("timeout 30 xdotool search --sync --onlyvisible --name '^" + name + "$' | head -1");
}

// The window a dialog belongs to (its WM_TRANSIENT_FOR), or 0.
unsigned long TransientFor(const std::string& window) {
  const std::string property = Output("xprop -id " + window + " WM_TRANSIENT_FOR");
  const auto hash = property.find("# ");
  return hash == std::string::npos ? 0 : std::stoul(property.substr(hash + 2), nullptr, 16);
}

// Whether the X server still knows the window (a disposed dialog's window is destroyed).
bool Exists(const std::string& window) {
  return std::system(("xwininfo -id " + window + " >/dev/null 2>&1").c_str()) == 0;
}

// A window on the screen: its own area, and the title bar the window manager put above it.
struct Shown {
  Box client;
  Box bar;
};

// Where the window is once it stands still: its place, size and frame read alike three
// times in a row, 200 ms apart.
Shown Placed(const std::string& window) {
  std::string before;
  int alike = 0;
  Shown shown;
  for (int i = 0; i < 100 && alike < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string now =
        Output("xwininfo -id " + window + "; xprop -id " + window + " _NET_FRAME_EXTENTS");
    alike = now == before ? alike + 1 : 0;
    before = now;
  }
  const auto number = [&](const std::string& label) {
    const auto at = before.find(label);
    if (at == std::string::npos) throw std::runtime_error("no " + label + " in\n" + before);
    return std::stoi(before.substr(at + label.size()));
  };
  shown.client = {number("Absolute upper-left X:"), number("Absolute upper-left Y:"),
                  number("Width:"), number("Height:")};
  int left = 0, right = 0, top = 0, bottom = 0;
  const auto extents = before.find("_NET_FRAME_EXTENTS(CARDINAL) = ");
  if (extents == std::string::npos ||
      std::sscanf(before.c_str() + extents, "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &left,
                  &right, &top, &bottom) != 4) {
    throw std::runtime_error("the window manager gave no frame:\n" + before);
  }
  shown.bar = {shown.client.x - left, shown.client.y - top, shown.client.width + left + right, top};
  return shown;
}

testing::Picture Screen(const fs::path& folder, const std::string& name) {
  const fs::path file = folder / (name + ".ppm");
  Output(std::string(ORVEL_SCREEN_GRAB) + " " + file.string() + " 2>/dev/null");
  testing::Picture picture = testing::ReadPicture(file);
  fs::remove(file);
  return picture;
}

// The ink of a picture's box cut to the ink itself.
Ink InkOf(const testing::Picture& picture, const Box& box) {
  const Ink ink = InkIn(picture, box, testing::Shading::kFlat);
  return testing::WidestGroup(ink, ink.width, nullptr);
}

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

// A window of the office's toolkit over the document, far wider than the query's title and
// prompt, holding the prompt as a fixed text: the office and the window manager draw both
// texts whole there. Disposed with the object.
class WideWindow {
 public:
  WideWindow(const uno::Reference<uno::XComponentContext>& context,
             const uno::Reference<awt::XWindowPeer>& parent) {
    const uno::Reference<awt::XToolkit2> toolkit = awt::Toolkit::create(context);
    awt::WindowDescriptor descriptor;
    descriptor.Type = awt::WindowClass_TOP;
    descriptor.WindowServiceName = "dialog";
    descriptor.Parent = parent;
    descriptor.Bounds = awt::Rectangle(80, 200, 1100, 160);
    descriptor.WindowAttributes = awt::WindowAttribute::BORDER | awt::WindowAttribute::MOVEABLE |
                                  awt::WindowAttribute::CLOSEABLE;
    dialog_ = toolkit->createWindow(descriptor);
    descriptor.Type = awt::WindowClass_SIMPLE;
    descriptor.WindowServiceName = "fixedtext";
    descriptor.Parent = dialog_;
    descriptor.Bounds = awt::Rectangle(40, 40, 1000, 60);
    descriptor.WindowAttributes = awt::WindowAttribute::SHOW;
    text_ = toolkit->createWindow(descriptor);
    uno::Reference<awt::XFixedText>(text_, uno::UNO_QUERY_THROW)->setText(ToOffice(kPrompt));
    uno::Reference<awt::XDialog>(dialog_, uno::UNO_QUERY_THROW)->setTitle(ToOffice(kTitle));
    uno::Reference<awt::XWindow>(dialog_, uno::UNO_QUERY_THROW)->setVisible(true);
  }
  WideWindow(const WideWindow&) = delete;
  WideWindow& operator=(const WideWindow&) = delete;
  ~WideWindow() {
    uno::Reference<css::lang::XComponent>(text_, uno::UNO_QUERY_THROW)->dispose();
    uno::Reference<css::lang::XComponent>(dialog_, uno::UNO_QUERY_THROW)->dispose();
  }

 private:
  uno::Reference<awt::XWindowPeer> dialog_;
  uno::Reference<awt::XWindowPeer> text_;
};

// A folder of the test's own with the template in its Startup folder, removed with
// everything in it however the test ends.
struct Folder {
  Folder() : path(fs::temp_directory_path() / ("orvel-query-" + std::to_string(getpid()))) {
    testing::StartupFolderHolding(path, ORVEL_TEMPLATE);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

// Writer on an X display of the test's own under a window manager, with the template in the
// office's startup folder and the voucher open.
struct Desktop {
  Desktop()
      : manager(display.name(), own.path),
        office(Options(own.path, display.name())),
        document(office.Open(ORVEL_VOUCHER_DOCX)) {}

  static testing::OfficeOptions Options(const fs::path& folder, const std::string& display) {
    setenv("DISPLAY", display.c_str(), 1);
    return testing::DesktopOptions(ORVEL_OXT, folder / "Startup", display);
  }
  // The document's window, once it is shown.
  std::string Window() const {
    return Output("timeout 30 xdotool search --sync --onlyvisible --name 'voucher.docx' | head -1");
  }
  // Runs Amount in Words (Indian) from its keys over the figures of AMT.
  void Run(const std::string& window) const {
    Output("xdotool windowactivate --sync " + window);
    Select(document, Anchor(document, "AMT"));
    Keys("ctrl+alt+shift+i");
  }

  const Folder own;
  testing::VirtualDisplay display;
  testing::WindowManager manager;
  testing::OfficeProcess office;
  uno::Reference<css::lang::XComponent> document;
};

TEST(MessageDialogWindowTest, TheDecimalsQueryShowsItsTitleAndPromptWhole) {
  Desktop desktop;
  const fs::path& folder = desktop.own.path;
  const auto& document = desktop.document;
  Anchor(document, "AMT")->setString("1234.567");
  const std::string window = desktop.Window();
  ASSERT_FALSE(window.empty());

  // What the title and the prompt need, drawn whole by the window manager and the office.
  Ink title, prompt;
  {
    WideWindow wide(
        desktop.office.context(),
        uno::Reference<awt::XWindowPeer>(
            testing::OfficeProcess::FrameOf(document)->getContainerWindow(), uno::UNO_QUERY_THROW));
    const std::string shown = Window(kTitle);
    ASSERT_FALSE(shown.empty());
    Output("xdotool windowactivate --sync " + shown);
    const Shown place = Placed(shown);
    const testing::Picture screen = Screen(folder, "wide");
    title = testing::WidestGroup(InkIn(screen, place.bar, testing::Shading::kVertical), 8, nullptr);
    prompt = InkOf(screen, place.client);
  }
  // The title is wider than the title bar's icon or any of its buttons; the prompt is one line.
  ASSERT_GT(title.width, 3 * title.height) << Drawing(title);
  ASSERT_GT(prompt.width, 10 * prompt.height) << Drawing(prompt);

  desktop.Run(window);
  std::string query = Window(kTitle);
  ASSERT_FALSE(query.empty());
  // Modal over the document's window.
  EXPECT_EQ(TransientFor(query), std::stoul(window)) << Output("xprop -id " + query);
  const Shown place = Placed(query);
  const testing::Picture screen = Screen(folder, "query");
  Output(std::string(ORVEL_SCREEN_GRAB) + " " + ORVEL_SCREENSHOT + " 2>/dev/null");

  // The whole title in the query's title bar.
  const Ink bar = InkIn(screen, place.bar, testing::Shading::kVertical);
  EXPECT_TRUE(Find(title, bar, 0.05)) << "the title as drawn whole:\n"
                                      << Drawing(title) << "the query's title bar:\n"
                                      << Drawing(bar);
  // The whole prompt in the query, with room on every side before the window's edges and the
  // buttons below.
  const Ink inside = InkIn(screen, place.client, testing::Shading::kFlat);
  const auto found = Find(prompt, inside, 0.05);
  ASSERT_TRUE(found) << "the prompt as drawn whole:\n"
                     << Drawing(prompt) << "the query:\n"
                     << Drawing(inside);
  EXPECT_GE(found->x, kMargin) << Drawing(inside);
  EXPECT_GE(place.client.width - found->x - found->width, kMargin) << Drawing(inside);
  EXPECT_GE(found->y, kMargin) << Drawing(inside);
  for (int y = found->y + found->height; y < found->y + found->height + kMargin; ++y) {
    for (int x = 0; x < inside.width; ++x) {
      ASSERT_FALSE(y >= inside.height || inside.at(x, y))
          << "ink " << y - found->y - found->height << " px below the prompt\n"
          << Drawing(inside);
    }
  }

  // Each answer reaches the run: OK (Return, the default button) writes the words; Cancel
  // (Escape, or the window closed) leaves them out. The query goes each time.
  const struct {
    const char* keys;
    const char* words;
  } answers[] = {
      {"Return", "Rs One Thousand Two Hundred Thirty Four And Paise Fifty Six  Only"},
      {"Escape", "Rs   Only"},
      {"alt+F4", "Rs   Only"},
  };
  for (const auto& answer : answers) {
    SCOPED_TRACE(answer.keys);
    if (query.empty()) {
      // The words of the answer before cannot pass for this one's.
      Anchor(document, "AMT_1")->setString("(not yet answered)");
      desktop.Run(window);
      query = Window(kTitle);
      ASSERT_FALSE(query.empty());
    }
    Output("xdotool windowactivate --sync " + query);
    Keys(answer.keys);
    EXPECT_TRUE(Eventually([&] { return !Exists(query); })) << "the query is still there";
    EXPECT_TRUE(Eventually([&] {
      return FromOffice(Anchor(document, "AMT_1")->getString()) == answer.words;
    })) << FromOffice(Anchor(document, "AMT_1")->getString());
    query.clear();
  }

  uno::Reference<css::util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
}

// A query whose prompt is longer than the screen is wide (figures selected in Devanagari
// digits, which the prompt quotes): it is wrapped into lines inside the screen, each inside
// the window's margin, and Escape answers Cancel, which leaves the document as it was.
TEST(MessageDialogWindowTest, APromptWiderThanTheScreenIsWrappedInsideIt) {
  Desktop desktop;
  const auto& document = desktop.document;
  std::string figures;
  for (int i = 0; i < 40; ++i) figures += "१२३४५६७८९०";
  Anchor(document, "AMT")->setString(ToOffice(figures));
  const auto text = uno::Reference<css::text::XTextDocument>(document, uno::UNO_QUERY_THROW);
  const std::string before = FromOffice(text->getText()->getString());
  const std::string window = desktop.Window();
  ASSERT_FALSE(window.empty());

  desktop.Run(window);
  const std::string query = Window("PRJ_IND_WORDS");
  ASSERT_FALSE(query.empty());
  const Shown place = Placed(query);
  const testing::Picture screen = Screen(desktop.own.path, "long");
  // The window and its title bar on the screen.
  EXPECT_GE(place.bar.x, 0);
  EXPECT_GE(place.bar.y, 0);
  EXPECT_LE(place.bar.x + place.bar.width, screen.width);
  EXPECT_LE(place.client.y + place.client.height, screen.height);
  // Everything in it inside the margin, the prompt in lines above the buttons' row.
  const Ink inside = InkIn(screen, place.client, testing::Shading::kFlat);
  const Box ink = Bounds(inside);
  EXPECT_GE(ink.x, kMargin) << Drawing(inside);
  EXPECT_GE(place.client.width - ink.x - ink.width, kMargin) << Drawing(inside);
  EXPECT_GE(ink.y, kMargin) << Drawing(inside);
  int bands = 0;
  bool inked_before = false;
  for (int y = 0; y < inside.height; ++y) {
    bool inked = false;
    for (int x = 0; x < inside.width && !inked; ++x) inked = inside.at(x, y);
    bands += inked && !inked_before;
    inked_before = inked;
  }
  EXPECT_GE(bands, 4) << "three lines of the prompt and the buttons\n" << Drawing(inside);

  Output("xdotool windowactivate --sync " + query);
  Keys("Escape");
  EXPECT_TRUE(Eventually([&] { return !Exists(query); })) << "the query is still there";
  EXPECT_EQ(FromOffice(text->getText()->getString()), before);
  uno::Reference<css::util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
}

}  // namespace
}  // namespace office
