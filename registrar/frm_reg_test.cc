// The registrar's window on Qt's offscreen platform: the controls where the window was
// designed, the real option buttons changing Command1's caption, and the real Command1
// running the registrations and closing the window, message boxes answered by a script.
#include "registrar/frm_reg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>
#include <string>

#include "platform/recording_process_starter.h"
#include "ui/qt_platform.h"
#include "vb/msgbox.h"

namespace registrar {
namespace {

using ::testing::ElementsAre;

constexpr char kFolder[] = "/opt/Orvel Programs";

class FrmRegTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "registrar_window_test";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
    QApplication::setApplicationDisplayName("DLL_REGISTRAR");
  }
  static void TearDownTestSuite() {
    delete app_;
    app_ = nullptr;
  }

  void SetUp() override {
    window_ =
        std::make_unique<FrmReg>(Services{starter_, pump_, [] { return std::string(kFolder); }});
    window_->show();
  }

  template <typename T>
  T* Control(const char* name) const {
    T* control = window_->findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  std::string Caption() const {
    return "«" + Control<QPushButton>("Command1")->text().toStdString() + "»";
  }

  static QApplication* app_;
  platform::RecordingProcessStarter starter_;
  platform::NoWindowPump pump_;
  std::shared_ptr<vb::ScriptedMessageBox> box_ = std::make_shared<vb::ScriptedMessageBox>();
  vb::ScopedMessageBox installed_{box_};
  std::unique_ptr<FrmReg> window_;
};

QApplication* FrmRegTest::app_ = nullptr;

TEST_F(FrmRegTest, ControlsStandWhereTheWindowWasDesigned) {
  const struct {
    const char* name;
    const char* parent;
    const char* text;
    QRect twips;
  } kControls[] = {
      {"Frame2", "FRM_REG", "REGISTER / UNREGISTER DLL", QRect(75, 690, 5565, 525)},
      {"OPT_UNREG", "Frame2", "UN REGISTER", QRect(195, 180, 1815, 240)},
      {"OPT_REG", "Frame2", "REGISTER", QRect(3570, 165, 1440, 240)},
      {"Label1", "FRM_REG",
       "CHOOSE OPTION REGISTER / UNREGISTER AND CLICK BUTTON . RUN THIS PROGRAM WITH ADMIN RIGHTS.",
       QRect(690, 1605, 4215, 615)},
      {"CMD_canc", "FRM_REG", "CANCEL", QRect(585, 3000, 1245, 525)},
      {"Command1", "FRM_REG", " REGISTER DLL", QRect(3525, 3060, 1800, 465)},
  };
  for (const auto& c : kControls) {
    SCOPED_TRACE(c.name);
    QWidget* control = Control<QWidget>(c.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget()->objectName().toStdString(), c.parent);
    EXPECT_EQ(control->geometry(),
              ui::TwipsRect(c.twips.x(), c.twips.y(), c.twips.width(), c.twips.height()));
    QString text;
    if (auto* frame = qobject_cast<QGroupBox*>(control)) text = frame->title();
    if (auto* label = qobject_cast<QLabel*>(control)) text = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) text = button->text();
    EXPECT_EQ("«" + text.toStdString() + "»", "«" + std::string(c.text) + "»");
  }
  EXPECT_EQ(window_->windowTitle().toStdString(), "REGISTER /  UN-REGISTER   ORVEL  DLL");
  // The designed size is the inside's, so that Command1 stands whole (see
  // ui::SetInsideSizeTwips).
  EXPECT_EQ(window_->size(), QSize(ui::Px(5745), ui::Px(3780)));
  // The frame's title in its own small bold font; its option buttons in the window's font.
  const QFont title = Control<QGroupBox>("Frame2")->font();
  EXPECT_EQ(title.family().toStdString(), "Small Fonts");
  EXPECT_EQ(title.pointSize(), 6);
  EXPECT_TRUE(title.bold());
  for (const char* option : {"OPT_REG", "OPT_UNREG"}) {
    EXPECT_EQ(Control<QRadioButton>(option)->font().toString().toStdString(),
              window_->font().toString().toStdString())
        << option;
  }
  EXPECT_TRUE(Control<QRadioButton>("OPT_REG")->isChecked());
  EXPECT_FALSE(Control<QRadioButton>("OPT_UNREG")->isChecked());
}

TEST_F(FrmRegTest, OptionClicksChangeTheCaptionAndCancelDoesNothing) {
  EXPECT_EQ(Caption(), "« REGISTER DLL»");

  QTest::mouseClick(Control<QRadioButton>("OPT_UNREG"), Qt::LeftButton);
  EXPECT_EQ(Caption(), "« UN-REGISTER DLL»");
  EXPECT_FALSE(Control<QRadioButton>("OPT_REG")->isChecked());

  QTest::mouseClick(Control<QPushButton>("CMD_canc"), Qt::LeftButton);
  EXPECT_EQ(Caption(), "« UN-REGISTER DLL»");
  EXPECT_TRUE(window_->isVisible());

  QTest::mouseClick(Control<QRadioButton>("OPT_REG"), Qt::LeftButton);
  EXPECT_EQ(Caption(), "« REGISTER DLL»");
  EXPECT_TRUE(starter_.records().empty());
  EXPECT_TRUE(box_->records().empty());
}

TEST_F(FrmRegTest, ReturnPressesTheFocusedButton) {
  // Return on CANCEL does what a click does: nothing.
  auto* cancel = Control<QPushButton>("CMD_canc");
  cancel->setFocus();
  QTest::keyClick(cancel, Qt::Key_Return);
  EXPECT_TRUE(window_->isVisible());
  EXPECT_TRUE(box_->prompts().empty());
  // Return on Command1 runs the registrations.
  auto* command1 = Control<QPushButton>("Command1");
  command1->setFocus();
  QTest::keyClick(command1, Qt::Key_Return);
  EXPECT_EQ(box_->prompts().size(), 1u);
  EXPECT_EQ(starter_.started().size(), 3u);
  EXPECT_FALSE(window_->isVisible());
}

TEST_F(FrmRegTest, Command1RunsTheChosenCommandsAndClosesTheWindow) {
  const struct {
    const char* option;
    const char* lead;
  } kRuns[] = {{"OPT_UNREG", "regsvr32 /U "}, {"OPT_REG", "regsvr32 "}};
  for (const auto& run : kRuns) {
    SCOPED_TRACE(run.option);
    platform::RecordingProcessStarter starter;
    auto box = std::make_shared<vb::ScriptedMessageBox>();
    const vb::ScopedMessageBox installed(box);
    FrmReg window({starter, pump_, [] { return std::string(kFolder); }});
    window.show();
    QTest::mouseClick(window.findChild<QRadioButton*>(run.option), Qt::LeftButton);

    QTest::mouseClick(window.findChild<QPushButton*>("Command1"), Qt::LeftButton);

    EXPECT_THAT(box->prompts(),
                ElementsAre("THE DLL REGISTRATION HAS TO BESUCCESSFUL FOR WORKING OF VEK.PLEASE "
                            "ENSURE THAT YOU ARE RUNNING THIS WITH ADMIN PREVILAGES."));
    const std::string lead = run.lead;
    EXPECT_THAT(starter.started(), ElementsAre(lead + R"("/opt/Orvel Programs\IND_WORDS.dll")",
                                               lead + R"("/opt/Orvel Programs\INTL_WORDS.dll")",
                                               lead + R"("/opt/Orvel Programs\OS_GUARD.dll")"));
    EXPECT_FALSE(window.isVisible());
  }
}

}  // namespace
}  // namespace registrar
