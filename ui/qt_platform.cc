// Qt implementations of the platform seams shared by the two desktop programs.
#include "ui/qt_platform.h"

#include <sys/stat.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace ui {
namespace {

class QtMessageBox final : public vb::MessageBox {
 public:
  explicit QtMessageBox(int slot) : slot_(slot) {}

  vb::MsgBoxResult Show(const vb::MsgBoxRequest& request) override {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(request.title ? Q(*request.title) : QApplication::applicationDisplayName());
    box.setText(Q(request.prompt));
    if (request.buttons == vb::MsgBoxButtons::kOkCancel) {
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    } else {
      box.setStandardButtons(QMessageBox::Ok);
    }
    box.setDefaultButton(QMessageBox::Ok);
    if (slot_ >= 0) PlaceInSlot(box);
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int answer = box.exec();
    if (busy) QApplication::restoreOverrideCursor();
    return answer == QMessageBox::Cancel ? vb::MsgBoxResult::kCancel : vb::MsgBoxResult::kOk;
  }

 private:
  // A quarter down the screen for slot 0, each later slot a box's height and a gap below
  // the one before; back at the top when the screen is full.
  void PlaceInSlot(QMessageBox& box) const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    box.adjustSize();
    const QRect area = screen->availableGeometry();
    const QSize size = box.sizeHint();
    // The window manager's frame around each box, which the box's own size leaves out.
    const int step = size.height() + 48;
    const int top = area.top() + area.height() / 4;
    const int rows = std::max(1, (area.bottom() - top) / step);
    box.move(area.left() + (area.width() - size.width()) / 2, top + (slot_ % rows) * step);
  }

  int slot_;  // the box's place among boxes that other processes show at once; -1: none
};

class QtMessagePump final : public platform::MessagePump {
 public:
  void DoEvents() override { QCoreApplication::processEvents(); }
};

}  // namespace

QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}

std::shared_ptr<vb::MessageBox> NewQtMessageBox(int slot) {
  return std::make_shared<QtMessageBox>(slot);
}

std::unique_ptr<platform::MessagePump> NewQtMessagePump() {
  return std::make_unique<QtMessagePump>();
}

void SetInsideSizeTwips(QWidget& window, int width, int height) {
  window.resize(Px(width), Px(height));
}

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

bool WindowSystemReachable() {
  // Windows drawn off the screen are seen by nobody.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr) {
    const std::string_view name = platform;
    if (name == "offscreen" || name == "minimal") return false;
  }
  if (const char* display = std::getenv("DISPLAY"); display != nullptr && *display != '\0') {
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool connected = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (connected) return true;
  }
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (wayland == nullptr || *wayland == '\0') return false;
  std::string socket = wayland;
  if (socket.front() != '/') {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr) return false;
    socket = std::string(runtime) + "/" + socket;
  }
  struct stat st {};
  return ::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

bool SaveScreenshot(QWidget& window, const QString& path) {
  return window.grab().save(path, "PNG");
}

}  // namespace ui
