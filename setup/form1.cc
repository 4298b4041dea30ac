// The installer's window: its controls, their places, and their binding to the logic.
#include "setup/form1.h"

#include <QEvent>
#include <QFile>
#include <QFont>
#include <QRadioButton>
#include <QTextBrowser>

#include "ui/controls.h"
#include "ui/qt_platform.h"

namespace setup {
namespace {

// Places a control at left, top, width x height twips of its parent and names it.
template <typename Control>
Control* Place(Control* control, const char* name, int left, int top, int width, int height) {
  control->setObjectName(name);
  control->setGeometry(ui::TwipsRect(left, top, width, height));
  return control;
}

// The terms document, compiled into the program.
QString Terms() {
  QFile file(":/setup/terms.md");
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

}  // namespace

Form1::Form1(SetupLogic& logic, QWidget* parent)
    : QWidget(parent),
      logic_(logic),
      Frame2_(Place(new ui::Frame("INSTALL / UNINSTALL", this), "Frame2", 930, 60, 6630, 495)),
      OPT_UN_(Place(new QRadioButton("UN-INSTALL", Frame2_), "OPT_UN", 120, 210, 1575, 195)),
      OPT_IN_(Place(new QRadioButton("INSTALL", Frame2_), "OPT_IN", 4590, 180, 1335, 195)),
      RichTextBox1_(Place(new QTextBrowser(this), "RichTextBox1", 600, 720, 7455, 6375)),
      CMD_canc_(Place(new ui::CommandButton("I  DO NOT ACCEPT THE TERMS", this), "CMD_canc", 600,
                      7440, 1845, 525)),
      Frame1_(Place(new ui::Frame(QString(), this), "Frame1", 2760, 7320, 2775, 735)),
      Opt_accept_(Place(new QRadioButton("I ACCEPT THE TERMS", Frame1_), "Opt_accept", 120, 120,
                        2055, 195)),
      Opt_reject_(Place(new QRadioButton("I DO NOT ACCEPT the Terms", Frame1_), "Opt_reject", 120,
                        360, 2655, 315)),
      Command1_(Place(new ui::CommandButton(ui::Q(logic.Command1_caption()), this), "Command1",
                      5640, 7320, 2445, 645)) {
  setObjectName("Form1");
  setWindowTitle("INSTALL / UN-INSTALL   ORVEL FOR WORD");
  // The window's design font: 8 points at 96 pixels an inch, so the captions fit their
  // boxes as designed.
  QFont font = this->font();
  font.setPixelSize(11);
  setFont(font);
  CMD_canc_->setFont(font);
  Command1_->setFont(font);

  RichTextBox1_->setReadOnly(true);
  RichTextBox1_->setOpenExternalLinks(false);
  RichTextBox1_->setMarkdown(Terms());

  connect(OPT_IN_, &QRadioButton::clicked, this, [this] {
    logic_.OPT_IN_Click();
    Refresh();
  });
  connect(OPT_UN_, &QRadioButton::clicked, this, [this] {
    logic_.OPT_UN_Click();
    Refresh();
  });
  connect(Opt_accept_, &QRadioButton::clicked, this, [this] {
    logic_.Opt_accept_Click();
    Refresh();
  });
  connect(Opt_reject_, &QRadioButton::clicked, this, [this] {
    logic_.Opt_reject_Click();
    Refresh();
  });
  connect(CMD_canc_, &QPushButton::clicked, this, [this] { logic_.CMD_canc_Click(); });
  connect(Command1_, &QPushButton::clicked, this, [this] { RunCommand1(); });
  Refresh();
}

bool Form1::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) {
    logic_.Form_Activate();
    Refresh();
  }
  return QWidget::event(event);
}

void Form1::Refresh() {
  OPT_IN_->setChecked(logic_.OPT_IN());
  OPT_UN_->setChecked(logic_.OPT_UN());
  Opt_accept_->setChecked(logic_.Opt_accept());
  Opt_reject_->setChecked(logic_.Opt_reject());
  Command1_->setText(ui::Q(logic_.Command1_caption()));
  Command1_->setEnabled(logic_.Command1_enabled());
}

void Form1::RunCommand1() {
  RunEnd end;
  {
    // Starting the word processor takes a few seconds; its messages show the arrow.
    const ui::BusyCursor busy;
    end = logic_.Command1_Click();
  }
  if (end == RunEnd::kWindowCloses) {
    close();
  } else {
    Refresh();
  }
}

}  // namespace setup
