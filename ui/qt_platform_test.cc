// The Qt message box on Qt's offscreen platform: its title, its answer, and the ordinary
// pointer while it is up, even inside a busy cursor.
#include "ui/qt_platform.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QTimer>

namespace ui {
namespace {

TEST(QtMessageBoxTest, ShowsTheArrowInsideABusyCursor) {
  int argc = 1;
  char name[] = "qt_platform_test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QApplication::setApplicationName("ORVEL_TEST");
  const auto box = NewQtMessageBox();

  const BusyCursor busy;
  Qt::CursorShape shown = Qt::BlankCursor;
  QString title;
  QTimer::singleShot(0, [&] {
    auto* open = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(open, nullptr);
    shown = QApplication::overrideCursor()->shape();
    title = open->windowTitle();
    open->button(QMessageBox::Cancel)->click();
  });
  const auto answer = box->Show({"prompt", vb::MsgBoxButtons::kOkCancel, std::nullopt});

  EXPECT_EQ(answer, vb::MsgBoxResult::kCancel);
  EXPECT_EQ(shown, Qt::ArrowCursor);
  EXPECT_EQ(title.toStdString(), "ORVEL_TEST");
  // Back in the busy part of the run.
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
}

}  // namespace
}  // namespace ui
