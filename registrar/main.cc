// DLL_REGISTRAR: the window that has the registration tool register or unregister the three
// component files beside the program. `DLL_REGISTRAR --screenshot FILE` writes a PNG of the
// window as it first appears and ends.
#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#include "platform/process.h"
#include "platform/program.h"
#include "registrar/frm_reg.h"
#include "ui/qt_platform.h"
#include "vb/msgbox.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // The application name is also its display name, the default title of every message box.
  // The display name is not set apart from it: on X11, Qt would append a display name set
  // explicitly to the window's caption.
  QApplication::setApplicationName("DLL_REGISTRAR");

  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption screenshot(
      "screenshot", "Writes a PNG of the window as it first appears to FILE, then ends.", "FILE");
  parser.addOption(screenshot);
  parser.process(app);

  const vb::ScopedMessageBox message_box(ui::NewQtMessageBox());
  const auto starter = platform::NewProcessStarter();
  const auto pump = ui::NewQtMessagePump();
  registrar::FrmReg window({*starter, *pump, platform::ProgramFolder});
  window.show();

  if (parser.isSet(screenshot)) {
    QApplication::processEvents();
    if (!ui::SaveScreenshot(window, parser.value(screenshot))) {
      QTextStream(stderr) << "DLL_REGISTRAR: cannot write " << parser.value(screenshot) << "\n";
      return 1;
    }
    return 0;
  }
  return QApplication::exec();
}
