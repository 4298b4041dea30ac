// The registrar's window: places and sizes in twips as the window was designed, the frame's
// own small title font, and the events bound to the logic.
#include "registrar/frm_reg.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <utility>

#include "ui/controls.h"
#include "ui/qt_platform.h"

namespace registrar {

FrmReg::FrmReg(Services services, QWidget* parent)
    : QWidget(parent), logic_(std::move(services), [this] { close(); }) {
  setObjectName("FRM_REG");
  setWindowTitle("REGISTER /  UN-REGISTER   ORVEL  DLL");
  // Every property marked as set, so that the frame's children keep it instead of inheriting
  // the frame's title font.
  QFont window_font = font();
  window_font.setResolveMask(QFont::AllPropertiesResolved);

  auto* frame2 = new ui::Frame("REGISTER / UNREGISTER DLL", this);
  frame2->setObjectName("Frame2");
  frame2->setGeometry(ui::TwipsRect(75, 690, 5565, 525));
  QFont title_font("Small Fonts", 6);
  title_font.setBold(true);
  frame2->setFont(title_font);

  // The option buttons keep the window's font, not the frame's title font.
  auto* opt_unreg = new QRadioButton("UN REGISTER", frame2);
  opt_unreg->setObjectName("OPT_UNREG");
  opt_unreg->setGeometry(ui::TwipsRect(195, 180, 1815, 240));
  opt_unreg->setFont(window_font);
  auto* opt_reg = new QRadioButton("REGISTER", frame2);
  opt_reg->setObjectName("OPT_REG");
  opt_reg->setGeometry(ui::TwipsRect(3570, 165, 1440, 240));
  opt_reg->setFont(window_font);
  opt_reg->setChecked(logic_.OPT_REG());
  opt_unreg->setChecked(logic_.OPT_UNREG());

  auto* label1 = new QLabel(
      "CHOOSE OPTION REGISTER / UNREGISTER AND CLICK BUTTON . RUN THIS PROGRAM WITH ADMIN "
      "RIGHTS.",
      this);
  label1->setObjectName("Label1");
  label1->setGeometry(ui::TwipsRect(690, 1605, 4215, 615));
  label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label1->setWordWrap(true);

  auto* cmd_canc = new ui::CommandButton("CANCEL", this);
  cmd_canc->setObjectName("CMD_canc");
  cmd_canc->setGeometry(ui::TwipsRect(585, 3000, 1245, 525));

  command1_ = new ui::CommandButton(QString(), this);
  command1_->setObjectName("Command1");
  command1_->setGeometry(ui::TwipsRect(3525, 3060, 1800, 465));

  // An option is chosen by a click or by the keyboard; either way it becomes checked.
  connect(opt_reg, &QRadioButton::toggled, this, [this](bool checked) {
    if (!checked) return;
    logic_.OPT_REG_Click();
    ShowCaption();
  });
  connect(opt_unreg, &QRadioButton::toggled, this, [this](bool checked) {
    if (!checked) return;
    logic_.OPT_UNREG_Click();
    ShowCaption();
  });
  connect(cmd_canc, &QPushButton::clicked, this, [this] { logic_.CMD_canc_Click(); });
  connect(command1_, &QPushButton::clicked, this, [this] { logic_.Command1_Click(); });

  ui::SetInsideSizeTwips(*this, 5745, 3780);
}

bool FrmReg::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) {
    logic_.Form_Activate();
    ShowCaption();
  }
  return QWidget::event(event);
}

void FrmReg::showEvent(QShowEvent* event) {
  // Shown means activated for the window's first appearance, where the window system
  // activates nothing (offscreen) or later than the first paint.
  logic_.Form_Activate();
  ShowCaption();
  QWidget::showEvent(event);
}

void FrmReg::ShowCaption() { command1_->setText(ui::Q(logic_.Command1_Caption())); }

}  // namespace registrar
