// The message dialog's layout rule.
#include "office/message_layout.h"

#include <algorithm>

namespace office {

MessageLayout LayOutMessage(const MessageMeasures& measures) {
  const int line = std::max(measures.title.height, 8);
  const int margin = line;
  const int gap = line / 2;
  // The window manager draws the title in a face of its own, which the office cannot measure:
  // a quarter more than the office's bold face, room at the label's ends, and room for an
  // icon and three buttons, each about as wide as the bar is high, with gaps between.
  const int bar = measures.title_bar > 0 ? measures.title_bar : line * 3 / 2;
  const int title_need = measures.title.width * 5 / 4 + 2 * line + 6 * bar;

  const int button_width = std::max(measures.button.width, 5 * line);
  const int button_height = std::max(measures.button.height, line + 8);
  const int buttons = std::max(measures.buttons, 1);
  const int buttons_width = buttons * button_width + (buttons - 1) * gap;

  int limit = std::max(40 * line, title_need - 2 * margin);
  if (measures.screen_width > 0) {
    limit = std::min(limit, std::max(measures.screen_width * 3 / 4 - 2 * margin, buttons_width));
  }
  Extent text = measures.prompt;
  const bool wrapped = text.width > limit;
  if (wrapped) text.width = limit;

  MessageLayout layout;
  layout.window.width = std::max({text.width + 2 * margin, buttons_width + 2 * margin, title_need});
  // A wrapped prompt takes all the width there is, so it needs no more lines than that.
  if (wrapped && measures.wrapped_height) {
    text.height = measures.wrapped_height(layout.window.width - 2 * margin);
  }
  layout.prompt = {margin, margin, layout.window.width - 2 * margin, text.height};
  const int buttons_top = margin + text.height + margin;
  const int left = (layout.window.width - buttons_width) / 2;
  layout.ok = {left, buttons_top, button_width, button_height};
  if (buttons > 1) {
    layout.cancel = {left + button_width + gap, buttons_top, button_width, button_height};
  }
  layout.window.height = buttons_top + button_height + margin;
  return layout;
}

}  // namespace office
