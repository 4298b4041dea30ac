// Qt implementations of the platform seams that the two desktop programs use: the modal
// message box, the pending-messages pump, twips to pixels, a window's size, the busy cursor,
// whether a window system can be reached, and a screenshot of a window.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <memory>
#include <string>

#include "platform/program.h"
#include "vb/msgbox.h"

class QWidget;

namespace ui {

// Twips as the original platform counts them: 1440 a logical inch, 96 pixels an inch, so 15
// twips a pixel.
inline constexpr int kTwipsPerPixel = 15;
constexpr int Px(int twips) { return twips / kTwipsPerPixel; }
QRect TwipsRect(int left, int top, int width, int height);

// A modal QMessageBox over the active window. Without a title of its own it shows the
// application's display name, the program's default title. While it is up the pointer is
// the ordinary arrow, even inside a BusyCursor. Without a slot (-1) the box stands where the
// system puts it; a box of slot N stands below those of slots 0 to N-1, so that boxes that
// several processes show at once can all be seen.
std::shared_ptr<vb::MessageBox> NewQtMessageBox(int slot = -1);

// QCoreApplication::processEvents, once.
std::unique_ptr<platform::MessagePump> NewQtMessagePump();

// Gives a top-level window an inside of width x height twips. A window's design gives the
// size with its frame, but the window manager adds the frame only once the window is shown,
// and the controls are placed from the inside's corner: the whole designed size goes to
// the inside, so that every control stands whole where it was designed.
void SetInsideSizeTwips(QWidget& window, int width, int height);

// The busy cursor over every window of the program while it lives.
class BusyCursor {
 public:
  BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
  ~BusyCursor();
};

// Whether a window can be shown to the user: the X display that DISPLAY names accepts a
// connection, or the Wayland socket that WAYLAND_DISPLAY names is there; never on Qt's
// offscreen platform. Qt ends the program when it
// cannot reach the window system it was told of, so a program asks this first.
bool WindowSystemReachable();

// Writes a PNG of the window as it is shown now; false when the file cannot be written.
bool SaveScreenshot(QWidget& window, const QString& path);

// The text as Qt wants it, from the UTF-8 texts the system keeps.
inline QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace ui
