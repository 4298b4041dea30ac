// Where the parts of Orvel's message dialog go, in pixels, from what the office measured of
// its texts and buttons and of the decoration the window manager gives the document's
// window. Apart from the office, so that the rule can be tested without one.
#pragma once

#include <functional>

namespace office {

struct Extent {
  int width = 0;
  int height = 0;
};

struct Placed {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct MessageMeasures {
  Extent prompt;         // the prompt on one line (or its lines as written) in the dialog's font
  Extent title;          // the title on one line, in the dialog's font made bold
  Extent button;         // the widest button's own preferred size
  int buttons = 1;       // 1 (OK) or 2 (OK and Cancel)
  int title_bar = 0;     // height of the document window's title bar; 0 when unknown
  int screen_width = 0;  // width of the document window's screen; 0 when unknown
  // The prompt's height when wrapped to a width; the prompt's own height for a width it fits.
  std::function<int(int width)> wrapped_height;
};

struct MessageLayout {
  Extent window;  // the dialog's inner size (without the window manager's decoration)
  Placed prompt;
  Placed ok;
  Placed cancel;  // empty when the dialog has OK alone
};

// Every text whole, with a margin of one line around the prompt and the buttons: the window
// is as wide as the prompt, the buttons, and the title (a quarter wider than the office's
// bold face, for the window manager's own) with room for the title bar's icon and buttons,
// whichever needs most; a prompt wider than forty lines' height (and than the title)
// is wrapped to that width, and never to more than the screen allows.
MessageLayout LayOutMessage(const MessageMeasures& measures);

}  // namespace office
