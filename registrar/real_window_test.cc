// The registrar as a user meets it on a Linux desktop: the real program on an X server of
// the test's own, its pixels read back from the server, driven with xdotool, starting the
// real regsvr32 on the real component files beside it, into a store of the test's own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "automation/registration.h"
#include "platform/registry_api.h"
#include "platform/registry_store.h"
#include "ui/testing/x_display.h"

namespace registrar {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ui::testing::Box;

Box Pixels(int left, int top, int width, int height) {
  return {left / 15, top / 15, width / 15, height / 15};
}

constexpr const char* kProgIds[] = {"PRJ_IND_WORDS.CL_IND_WORDS", "Proj_INTL_WORDS.INTL_WORDS",
                                    "Proj_REGFUNS_1.OS_GUARD"};

TEST(RegistrarRealWindowTest, TitleFrameAndReturnOnCommand1) {
  std::string root = (fs::temp_directory_path() / "orvel-registrar-x-XXXXXX").string();
  const fs::path folder = ::mkdtemp(root.data());
  const std::string store = (folder / "registry.reg").string();
  ui::testing::XDisplay display;
  ui::testing::Program registrar = display.Start(
      {ORVEL_DLL_REGISTRAR}, {{"ORVEL_REGISTRY", store}, {"TMPDIR", folder.string()}});

  // Stage 1: the window's title is its caption alone.
  const auto windows = display.WaitForWindows("REGISTER /  UN-REGISTER   ORVEL  DLL", 1, 30s);
  ASSERT_EQ(windows.size(), 1u) << "no window of that exact title";
  const std::string window = windows[0];

  // Stage 2: the frame's border runs above and below its options, never through them.
  const Box frame = Pixels(75, 690, 5565, 525);
  const ui::testing::FrameBorder border = ui::testing::FindFrameBorder(display.Grab(window), frame);
  ASSERT_GE(border.top_last, frame.top) << "no top border";
  EXPECT_GT(border.bottom_first, border.top_last) << "no bottom border";
  for (const auto& [name, option] : {std::pair{"OPT_UNREG", Pixels(195, 180, 1815, 240)},
                                     std::pair{"OPT_REG", Pixels(3570, 165, 1440, 240)}}) {
    SCOPED_TRACE(name);
    EXPECT_LT(border.top_last, frame.top + option.top);
    EXPECT_GE(border.bottom_first, frame.top + option.top + option.height);
  }

  // Stage 3: Command1 given the focus and Return typed: the notice comes.
  const Box command1 = Pixels(3525, 3060, 1800, 465);
  display.FocusByPressing(window, command1.left + command1.width / 2,
                          command1.top + command1.height / 2);
  display.Key(window, "Return");
  const auto notices = display.WaitForWindows("DLL_REGISTRAR", 1, 30s);
  ASSERT_EQ(notices.size(), 1u) << "Return on Command1 started no run";

  // Stage 4: Return dismisses it; the three registrations start and the window closes.
  display.Key(notices[0], "Return");
  EXPECT_EQ(registrar.Wait(30s), 0);
  const auto outcomes = display.WaitForWindows("RegSvr32", 3, 30s);
  EXPECT_EQ(outcomes.size(), 3u) << "regsvr32 showed no window for each registration";
  const auto api = platform::NewStoreRegistryApi(platform::OpenFileRegistryStore(store));
  for (const char* prog_id : kProgIds) {
    EXPECT_TRUE(automation::FindRegisteredClass(*api, prog_id).has_value()) << prog_id;
  }
  // The three boxes are all seen: no two of them overlap on the screen.
  struct Place {
    int x, y, width, height;
  };
  std::vector<Place> places;
  for (const std::string& outcome : outcomes) {
    Place place{};
    const std::string geometry = display.Xdotool({"getwindowgeometry", "--shell", outcome});
    ASSERT_EQ(std::sscanf(geometry.c_str(), "WINDOW=%*d\nX=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &place.x,
                          &place.y, &place.width, &place.height),
              4)
        << geometry;
    places.push_back(place);
  }
  for (std::size_t a = 0; a < places.size(); ++a) {
    for (std::size_t b = a + 1; b < places.size(); ++b) {
      SCOPED_TRACE(std::to_string(a) + " and " + std::to_string(b));
      const Place& p = places[a];
      const Place& q = places[b];
      const bool apart = p.x + p.width <= q.x || q.x + q.width <= p.x || p.y + p.height <= q.y ||
                         q.y + q.height <= p.y;
      EXPECT_TRUE(apart) << p.x << "," << p.y << " " << p.width << "x" << p.height << " and " << q.x
                         << "," << q.y << " " << q.width << "x" << q.height;
    }
  }
  // Each outcome is dismissed with Return, and regsvr32 ends.
  for (const std::string& outcome : outcomes) display.Key(outcome, "Return");
  EXPECT_TRUE(display.WaitForWindows("RegSvr32", 99, 2s).empty());
  fs::remove_all(folder);
}

}  // namespace
}  // namespace registrar
