// FRM_REG, the one window of DLL_REGISTRAR, in Qt Widgets: the controls at their places, and
// every event handed to the registrar's logic, whose caption for Command1 the window shows.
#pragma once

#include <QWidget>

#include "registrar/registrar_logic.h"

class QEvent;
class QPushButton;
class QShowEvent;

namespace registrar {

// The controls carry their names as object names ("Frame2", "OPT_UNREG", "OPT_REG",
// "Label1", "CMD_canc", "Command1"). The window closes itself at the end of a run.
class FrmReg final : public QWidget {
 public:
  explicit FrmReg(Services services, QWidget* parent = nullptr);

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Shows the logic's caption on Command1.
  void ShowCaption();

  RegistrarLogic logic_;
  QPushButton* command1_;
};

}  // namespace registrar
