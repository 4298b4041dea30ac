// Form1, the installer's one window, on Qt Widgets: every control at its place and size in
// twips, named as the window's design names it, bound to SetupLogic and showing its state.
// The window closes when a click run has gone through; closing it ends the program.
#pragma once

#include <QWidget>

#include "setup/setup_logic.h"

class QGroupBox;
class QPushButton;
class QRadioButton;
class QTextBrowser;

namespace setup {

class Form1 final : public QWidget {
 public:
  // The logic must outlive the window.
  explicit Form1(SetupLogic& logic, QWidget* parent = nullptr);

  // The window's designed size in twips when it is not maximised (see
  // ui::SetInsideSizeTwips).
  static constexpr int kWidthTwips = 8415;
  static constexpr int kHeightTwips = 8490;

 protected:
  bool event(QEvent* event) override;

 private:
  // Shows the options and Command1 as the logic has them.
  void Refresh();
  void RunCommand1();

  SetupLogic& logic_;
  QGroupBox* Frame2_;
  QRadioButton* OPT_UN_;
  QRadioButton* OPT_IN_;
  QTextBrowser* RichTextBox1_;
  QPushButton* CMD_canc_;
  QGroupBox* Frame1_;
  QRadioButton* Opt_accept_;
  QRadioButton* Opt_reject_;
  QPushButton* Command1_;
};

}  // namespace setup
