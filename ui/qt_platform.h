// Qt implementations of the platform seams that the two desktop programs use: the modal
// message box, the pending-messages pump, twips to pixels, and a screenshot of a window.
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
// application's display name, the program's default title.
std::shared_ptr<vb::MessageBox> NewQtMessageBox();

// QCoreApplication::processEvents, once.
std::unique_ptr<platform::MessagePump> NewQtMessagePump();

// Gives a top-level window the outer size (frame included) of width x height twips.
void SetOuterSizeTwips(QWidget& window, int width, int height);

// Writes a PNG of the window as it is shown now; false when the file cannot be written.
bool SaveScreenshot(QWidget& window, const QString& path);

// The text as Qt wants it, from the UTF-8 texts the system keeps.
inline QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace ui
