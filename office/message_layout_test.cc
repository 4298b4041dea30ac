// The message dialog's layout: every text whole inside the window with its margin, the title
// with room for the title bar's icon and buttons, the buttons apart below the prompt, a long
// prompt wrapped to the width it is given.
#include "office/message_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace office {
namespace {

bool Inside(const Placed& part, const Extent& window, int margin) {
  return part.x >= margin && part.y >= margin && part.x + part.width <= window.width - margin &&
         part.y + part.height <= window.height - margin;
}

// The office's measures of the decimals query in its dialog font under a desktop whose
// title bar is 20 pixels high.
MessageMeasures DecimalsQuery() {
  MessageMeasures measures;
  measures.prompt = {271, 15};
  measures.title = {206, 15};
  measures.button = {54, 27};
  measures.buttons = 2;
  measures.title_bar = 20;
  measures.screen_width = 1280;
  return measures;
}

TEST(MessageLayout, EveryPartIsWholeInsideItsMargin) {
  struct Case {
    std::string name;
    MessageMeasures measures;
  };
  std::vector<Case> cases;
  cases.push_back({"the decimals query", DecimalsQuery()});
  MessageMeasures lone = DecimalsQuery();
  lone.buttons = 1;
  lone.title = {96, 15};
  lone.prompt = {430, 15};
  cases.push_back({"a message with OK alone", lone});
  MessageMeasures lines = DecimalsQuery();
  lines.prompt = {120, 45};
  cases.push_back({"a prompt of three lines", lines});
  MessageMeasures unknown = DecimalsQuery();
  unknown.title_bar = 0;
  cases.push_back({"no title bar known", unknown});
  MessageMeasures large = DecimalsQuery();
  large.prompt = {540, 30};
  large.title = {412, 30};
  large.button = {108, 54};
  large.title_bar = 40;
  cases.push_back({"a desktop at twice the size", large});

  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const MessageMeasures& measures = test.measures;
    const MessageLayout layout = LayOutMessage(measures);
    const int margin = measures.title.height;
    // The prompt is as big as the office measured it, inside its margin.
    EXPECT_GE(layout.prompt.width, measures.prompt.width);
    EXPECT_GE(layout.prompt.height, measures.prompt.height);
    EXPECT_TRUE(Inside(layout.prompt, layout.window, margin));
    // The title a quarter wider than the office's bold face (the window manager's own face
    // may be wider), with room at its ends and for an icon and three buttons on the bar.
    const int bar = measures.title_bar > 0 ? measures.title_bar : measures.title.height;
    EXPECT_GE(layout.window.width,
              measures.title.width * 5 / 4 + 2 * measures.title.height + 4 * bar);
    // The buttons at least as big as the office wants them, below the prompt with a margin
    // between, apart from each other, centred as a row.
    EXPECT_GE(layout.ok.width, measures.button.width);
    EXPECT_GE(layout.ok.height, measures.button.height);
    EXPECT_TRUE(Inside(layout.ok, layout.window, margin));
    EXPECT_GE(layout.ok.y, layout.prompt.y + layout.prompt.height + margin);
    const Placed& last = measures.buttons == 2 ? layout.cancel : layout.ok;
    if (measures.buttons == 2) {
      EXPECT_TRUE(Inside(layout.cancel, layout.window, margin));
      EXPECT_EQ(layout.cancel.y, layout.ok.y);
      EXPECT_EQ(layout.cancel.width, layout.ok.width);
      EXPECT_GT(layout.cancel.x, layout.ok.x + layout.ok.width);
    } else {
      EXPECT_EQ(layout.cancel.width, 0);
    }
    EXPECT_LE(std::abs(layout.ok.x - (layout.window.width - last.x - last.width)), 1);
  }
}

TEST(MessageLayout, TheTitleWidensTheWindowBeyondItsPrompt) {
  MessageMeasures measures = DecimalsQuery();
  const int with_title = LayOutMessage(measures).window.width;
  measures.title.width = 20;
  const int short_title = LayOutMessage(measures).window.width;
  // A short title leaves the window as wide as the prompt and its margins; the query's own
  // title needs more than that.
  const int prompt_only = measures.prompt.width + 2 * measures.title.height;
  EXPECT_EQ(short_title, prompt_only);
  EXPECT_GT(with_title, prompt_only);
}

TEST(MessageLayout, ALongPromptIsWrappedToTheWidthItIsGiven) {
  MessageMeasures measures = DecimalsQuery();
  measures.prompt = {3000, 15};
  std::vector<int> asked;
  measures.wrapped_height = [&](int width) {
    asked.push_back(width);
    return 15 * ((3000 + width - 1) / width);
  };
  const MessageLayout layout = LayOutMessage(measures);
  ASSERT_EQ(asked.size(), 1u);
  // Wrapped at forty lines' height, to the prompt's whole width in the window.
  EXPECT_EQ(asked[0], 40 * 15);
  EXPECT_EQ(layout.prompt.width, asked[0]);
  EXPECT_EQ(layout.prompt.height, 15 * 5);
  EXPECT_GT(layout.ok.y, layout.prompt.y + layout.prompt.height);

  // A narrow screen wraps it narrower still, at three quarters of its width.
  measures.screen_width = 640;
  asked.clear();
  const MessageLayout narrow = LayOutMessage(measures);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_LE(narrow.window.width, 640);
  EXPECT_EQ(narrow.prompt.width, asked[0]);
  EXPECT_EQ(narrow.prompt.height, 15 * ((3000 + asked[0] - 1) / asked[0]));

  // A prompt that fits is never asked about.
  measures = DecimalsQuery();
  bool wrapped = false;
  measures.wrapped_height = [&](int) {
    wrapped = true;
    return 0;
  };
  EXPECT_EQ(LayOutMessage(measures).prompt.height, 15);
  EXPECT_FALSE(wrapped);
}

}  // namespace
}  // namespace office
