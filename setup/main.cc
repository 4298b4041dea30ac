// ADDIN_SETUP: installs the template "KEO_WRDI_NEW.dot" into the word processor's startup
// folder, or removes it, from one window. `ADDIN_SETUP --screenshot FILE` writes a PNG of
// the window as it first appears and ends.
#include <QApplication>
#include <QString>
#include <QStringList>
#include <string>

#include "platform/file_system.h"
#include "platform/program.h"
#include "platform/word_application.h"
#include "setup/form1.h"
#include "setup/setup_logic.h"
#include "ui/qt_platform.h"
#include "vb/error.h"
#include "vb/msgbox.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The application name is also the display name, the default title of every message box.
  // It is not set apart from it: on X11, Qt would append a display name set explicitly to
  // the window's caption.
  QApplication::setApplicationName("ADDIN_SETUP");
  const QStringList args = QApplication::arguments();
  const qsizetype screenshot = args.indexOf("--screenshot");
  if (screenshot >= 0 && screenshot + 1 >= args.size()) {
    vb::MsgBox("--screenshot needs the name of the PNG file to write");
    return 2;
  }
  vb::ScopedMessageBox message_box(ui::NewQtMessageBox());

  std::string program_folder;
  try {
    program_folder = platform::ProgramFolder();
  } catch (const vb::Error& error) {
    vb::MsgBox(error.description());
    return 1;
  }
  const auto word = platform::NewLibreOffice();
  const auto files = platform::NewPosixFileSystem();
  const auto pump = ui::NewQtMessagePump();
  setup::SetupLogic logic(setup::Services{*word, *files, *pump, program_folder});

  setup::Form1 form(logic);
  ui::SetInsideSizeTwips(form, setup::Form1::kWidthTwips, setup::Form1::kHeightTwips);
  form.showMaximized();
  if (screenshot < 0) return QApplication::exec();

  // The window as it first appears: shown, laid out and made active.
  form.activateWindow();
  for (int pass = 0; pass < 100 && !form.isActiveWindow(); ++pass) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  QApplication::processEvents();
  return ui::SaveScreenshot(form, args.at(screenshot + 1)) ? 0 : 1;
}
