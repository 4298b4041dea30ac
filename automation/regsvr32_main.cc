// The regsvr32 program. Its message appears in a window where a window system can be
// reached, and on standard error where there is none or the one named cannot be reached.
#include <QApplication>
#include <string>
#include <vector>

#include "automation/regsvr32.h"
#include "ui/qt_platform.h"
#include "vb/msgbox.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!ui::WindowSystemReachable()) return automation::Regsvr32(args);

  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName("RegSvr32");
  vb::ScopedMessageBox box(ui::NewQtMessageBox());
  return automation::Regsvr32(args);
}
