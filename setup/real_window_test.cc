// The installer as a user meets it on a Linux desktop: the real program on an X server of
// the test's own, read back from the server's pixels and driven with xdotool.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "ui/testing/x_display.h"

namespace setup {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ui::testing::Box;

Box Pixels(int left, int top, int width, int height) {
  return {left / 15, top / 15, width / 15, height / 15};
}

class SetupRealWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string root = (fs::temp_directory_path() / "orvel-setup-x-XXXXXX").string();
    ASSERT_NE(::mkdtemp(root.data()), nullptr) << root;
    root_ = root;
    office_ = root_ / "office" / "program";
    // A stand-in word processor that runs until it is told to quit, and its startup folder.
    fs::create_directories(office_ / "Startup");
    fs::create_directories(root_ / "tmp");
    std::ofstream(office_ / "soffice") << "#!/bin/sh\nexec sleep 600\n";
    fs::permissions(office_ / "soffice", fs::perms::owner_all);
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }

  fs::path root_;
  fs::path office_;  // the stand-in's program folder, inside root_
};

TEST_F(SetupRealWindowTest, TitleFramesAndReturnOnCommand1) {
  ui::testing::XDisplay display;
  ui::testing::Program setup = display.Start(
      {ORVEL_ADDIN_SETUP},
      {{"ORVEL_SOFFICE", (office_ / "soffice").string()}, {"TMPDIR", (root_ / "tmp").string()}});

  // Stage 1: the window's title is its caption alone.
  const auto windows = display.WaitForWindows("INSTALL / UN-INSTALL   ORVEL FOR WORD", 1, 30s);
  ASSERT_EQ(windows.size(), 1u) << "no window of that exact title";
  const std::string window = windows[0];

  // Stage 2: each frame's border runs above and below its options, never through them.
  const ui::testing::Screenshot shot = display.Grab(window);
  struct Frame {
    const char* name;
    Box frame;
    std::vector<std::pair<const char*, Box>> options;  // inside the frame
  };
  const Frame frames[] = {
      {"Frame2",
       Pixels(930, 60, 6630, 495),
       {{"OPT_UN", Pixels(120, 210, 1575, 195)}, {"OPT_IN", Pixels(4590, 180, 1335, 195)}}},
      {"Frame1",
       Pixels(2760, 7320, 2775, 735),
       {{"Opt_accept", Pixels(120, 120, 2055, 195)}, {"Opt_reject", Pixels(120, 360, 2655, 315)}}},
  };
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.name);
    const ui::testing::FrameBorder border = ui::testing::FindFrameBorder(shot, f.frame);
    ASSERT_GE(border.top_last, f.frame.top) << "no top border";
    EXPECT_GT(border.bottom_first, border.top_last) << "no bottom border";
    for (const auto& [name, option] : f.options) {
      SCOPED_TRACE(name);
      EXPECT_LT(border.top_last, f.frame.top + option.top);
      EXPECT_GE(border.bottom_first, f.frame.top + option.top + option.height);
    }
  }

  // Stage 3: the terms accepted with the mouse, Command1 given the focus and Return typed:
  // the install runs and says so.
  const Box accept = Pixels(2760 + 120, 7320 + 120, 2055, 195);
  display.Click(window, accept.left + 6, accept.top + accept.height / 2);
  const Box command1 = Pixels(5640, 7320, 2445, 645);
  display.FocusByPressing(window, command1.left + command1.width / 2,
                          command1.top + command1.height / 2);
  display.Key(window, "Return");
  const auto boxes = display.WaitForWindows("ADDIN_SETUP", 1, 30s);
  ASSERT_EQ(boxes.size(), 1u) << "Return on Command1 started no install";
  EXPECT_TRUE(fs::exists(office_ / "Startup" / "KEO_WRDI_NEW.DOT"));

  // Stage 4: Return dismisses the message and the program ends.
  display.Key(boxes[0], "Return");
  EXPECT_EQ(setup.Wait(30s), 0);
}

}  // namespace
}  // namespace setup
