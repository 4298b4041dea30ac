// The two controls that the desktop programs draw as the platform their windows were laid
// out for draws them: a frame whose border runs through the middle of its caption, so that
// option buttons placed in twips from its corner stand inside it, and a command button that
// wraps a long caption and is pressed by Return as by Space.
#pragma once

#include <QGroupBox>
#include <QPushButton>

namespace ui {

// A frame (a group of option buttons) with an etched border. The caption stands on the
// top border, whose line runs through the caption's middle; a frame without a caption
// draws its top border at the same height.
class Frame final : public QGroupBox {
 public:
  explicit Frame(const QString& caption, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A command button. A caption that does not fit on one line wraps onto further lines.
// Return and Enter press the button when it has the focus, as Space does.
class CommandButton final : public QPushButton {
 public:
  CommandButton(const QString& caption, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace ui
