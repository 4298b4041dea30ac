// Qt implementations of the platform seams shared by the two desktop programs.
#include "ui/qt_platform.h"

#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QWidget>

namespace ui {
namespace {

class QtMessageBox final : public vb::MessageBox {
 public:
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
    return box.exec() == QMessageBox::Cancel ? vb::MsgBoxResult::kCancel : vb::MsgBoxResult::kOk;
  }
};

class QtMessagePump final : public platform::MessagePump {
 public:
  void DoEvents() override { QCoreApplication::processEvents(); }
};

}  // namespace

QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}

std::shared_ptr<vb::MessageBox> NewQtMessageBox() { return std::make_shared<QtMessageBox>(); }

std::unique_ptr<platform::MessagePump> NewQtMessagePump() {
  return std::make_unique<QtMessagePump>();
}

void SetOuterSizeTwips(QWidget& window, int width, int height) {
  const QSize outer(Px(width), Px(height));
  const QSize frame = window.frameGeometry().size() - window.geometry().size();
  window.resize(outer - frame);
}

bool SaveScreenshot(QWidget& window, const QString& path) {
  return window.grab().save(path, "PNG");
}

}  // namespace ui
