// The installer's window on Qt's offscreen platform: its controls as designed, the options
// driving Command1, and a click on the real Command1 with the messages answered by a
// scripted message box.
#include "setup/form1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>
#include <memory>
#include <string>

#include "platform/fake_word_processor.h"
#include "platform/memory_file_system.h"
#include "ui/qt_platform.h"
#include "vb/msgbox.h"

namespace setup {
namespace {

const std::string kOffice = "/opt/office/program";
const std::string kTarget = kOffice + "/Startup/KEO_WRDI_NEW.DOT";
const std::string kProgramFolder = "/opt/orvel";

class Form1Test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "setup_form_test";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
  }
  static void TearDownTestSuite() {
    delete app_;
    app_ = nullptr;
  }

  Form1Test() {
    files_.AddFile(kProgramFolder + "/KEO_WRDI_NEW.dot", "template");
    files_.AddFolder(kOffice + "/Startup");
  }

  // Shows the window as the program does and waits until it is active.
  void Show() {
    form_.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  }

  template <typename Control>
  Control* Find(const char* name) {
    Control* control = form_.findChild<Control*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  void Click(const char* name) {
    QWidget* control = Find<QWidget>(name);
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(6, control->height() / 2));
  }

  static QApplication* app_;
  platform::MemoryFileSystem files_;
  platform::FakeWordProcessor word_{kOffice};
  platform::NoWindowPump pump_;
  std::shared_ptr<vb::ScriptedMessageBox> box_ = std::make_shared<vb::ScriptedMessageBox>();
  vb::ScopedMessageBox scoped_box_{box_};
  SetupLogic logic_{Services{word_, files_, pump_, kProgramFolder}};
  Form1 form_{logic_};
};

QApplication* Form1Test::app_ = nullptr;

TEST_F(Form1Test, ControlsStandWhereTheyAreDesigned) {
  Show();
  EXPECT_EQ(form_.windowTitle(), "INSTALL / UN-INSTALL   ORVEL FOR WORD");
  EXPECT_TRUE(form_.isMaximized());
  struct Case {
    const char* name;
    const char* parent;
    QString caption;
    QRect twips;
  };
  const Case cases[] = {
      {"Frame2", "Form1", "INSTALL / UNINSTALL", {930, 60, 6630, 495}},
      {"OPT_UN", "Frame2", "UN-INSTALL", {120, 210, 1575, 195}},
      {"OPT_IN", "Frame2", "INSTALL", {4590, 180, 1335, 195}},
      {"RichTextBox1", "Form1", "", {600, 720, 7455, 6375}},
      {"CMD_canc", "Form1", "I  DO NOT ACCEPT THE TERMS", {600, 7440, 1845, 525}},
      {"Frame1", "Form1", "", {2760, 7320, 2775, 735}},
      {"Opt_accept", "Frame1", "I ACCEPT THE TERMS", {120, 120, 2055, 195}},
      {"Opt_reject", "Frame1", "I DO NOT ACCEPT the Terms", {120, 360, 2655, 315}},
      {"Command1", "Form1", " INSTALL ", {5640, 7320, 2445, 645}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* control = Find<QWidget>(c.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget()->objectName(), c.parent);
    const QRect& t = c.twips;
    EXPECT_EQ(control->geometry(), ui::TwipsRect(t.x(), t.y(), t.width(), t.height()));
    QString caption;
    if (auto* button = qobject_cast<QAbstractButton*>(control)) caption = button->text();
    if (auto* frame = qobject_cast<QGroupBox*>(control)) caption = frame->title();
    EXPECT_EQ("[" + caption + "]", "[" + c.caption + "]");
  }
  // At start: install chosen, the terms rejected, Command1 disabled.
  EXPECT_TRUE(Find<QRadioButton>("OPT_IN")->isChecked());
  EXPECT_FALSE(Find<QRadioButton>("OPT_UN")->isChecked());
  EXPECT_TRUE(Find<QRadioButton>("Opt_reject")->isChecked());
  EXPECT_FALSE(Find<QRadioButton>("Opt_accept")->isChecked());
  EXPECT_FALSE(Find<QPushButton>("Command1")->isEnabled());
  // The terms are shown and cannot be edited.
  const auto* terms = Find<QTextBrowser>("RichTextBox1");
  EXPECT_TRUE(terms->isReadOnly());
  EXPECT_TRUE(terms->toPlainText().contains("Orvel for Word: terms of use"));
}

TEST_F(Form1Test, OptionsDriveCommand1) {
  Show();
  auto* command1 = Find<QPushButton>("Command1");
  Click("Opt_accept");
  EXPECT_TRUE(command1->isEnabled());
  EXPECT_FALSE(Find<QRadioButton>("Opt_reject")->isChecked());
  Click("OPT_UN");
  EXPECT_EQ(command1->text(), " UN-INSTALL ");
  EXPECT_FALSE(Find<QRadioButton>("OPT_IN")->isChecked());
  Click("Opt_reject");
  EXPECT_FALSE(command1->isEnabled());
  Click("OPT_IN");
  EXPECT_EQ(command1->text(), " INSTALL ");
  // CMD_canc does nothing.
  Click("CMD_canc");
  EXPECT_TRUE(form_.isVisible());
  EXPECT_FALSE(command1->isEnabled());
  EXPECT_EQ(box_->prompts().size(), 0u);
  EXPECT_EQ(word_.started(), 0);
}

TEST_F(Form1Test, AcceptedInstallRunsAndClosesTheWindow) {
  Show();
  files_.AddFile(kTarget, "old template");
  Click("Opt_accept");
  Click("Command1");
  EXPECT_EQ(box_->prompts(),
            std::vector<std::string>{"WORD 'ORVEL' ADD-IN INSTALLED SUCCESSFULLY"});
  EXPECT_EQ(files_.Content(kTarget), "template");
  EXPECT_FALSE(form_.isVisible());
}

TEST_F(Form1Test, ReturnOnTheFocusedCommand1RunsTheInstall) {
  Show();
  Click("Opt_accept");
  auto* command1 = Find<QPushButton>("Command1");
  command1->setFocus();
  QTest::keyClick(command1, Qt::Key_Return);
  EXPECT_EQ(box_->prompts(),
            std::vector<std::string>{"WORD 'ORVEL' ADD-IN INSTALLED SUCCESSFULLY"});
  EXPECT_FALSE(form_.isVisible());
}

// The word processor of the run, noting the pointer's shape while it starts.
class CursorNotingWordProcessor final : public platform::WordProcessor {
 public:
  explicit CursorNotingWordProcessor(platform::WordProcessor& word) : word_(word) {}
  std::unique_ptr<platform::WordApplication> NewInstance() override {
    const QCursor* cursor = QApplication::overrideCursor();
    shape = cursor != nullptr ? cursor->shape() : Qt::ArrowCursor;
    return word_.NewInstance();
  }
  Qt::CursorShape shape = Qt::BlankCursor;

 private:
  platform::WordProcessor& word_;
};

TEST_F(Form1Test, TheCursorIsBusyWhileTheWordProcessorStarts) {
  CursorNotingWordProcessor word(word_);
  SetupLogic logic(Services{word, files_, pump_, kProgramFolder});
  Form1 form(logic);
  form.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  auto* accept = form.findChild<QWidget*>("Opt_accept");
  QTest::mouseClick(accept, Qt::LeftButton, {}, QPoint(6, accept->height() / 2));
  QTest::mouseClick(form.findChild<QWidget*>("Command1"), Qt::LeftButton);
  EXPECT_EQ(word.shape, Qt::WaitCursor);
  // The run is over: the pointer is the window's own again.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(box_->prompts().back(), "WORD 'ORVEL' ADD-IN INSTALLED SUCCESSFULLY");
}

TEST_F(Form1Test, StoppedRunLeavesTheWindowOpen) {
  platform::MemoryFileSystem no_startup;
  SetupLogic logic(Services{word_, no_startup, pump_, kProgramFolder});
  Form1 form(logic);
  form.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  auto* accept = form.findChild<QWidget*>("Opt_accept");
  QTest::mouseClick(accept, Qt::LeftButton, {}, QPoint(6, accept->height() / 2));
  QTest::mouseClick(form.findChild<QWidget*>("Command1"), Qt::LeftButton);
  ASSERT_EQ(box_->prompts().size(), 1u);
  EXPECT_EQ(box_->prompts()[0].rfind(" THE STARET-UP FOLDER DOES NOT EXISTS FOR THE USER ", 0), 0u);
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.findChild<QPushButton*>("Command1")->isEnabled());
}

}  // namespace
}  // namespace setup
