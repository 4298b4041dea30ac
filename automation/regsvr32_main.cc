// The regsvr32 program. Its message appears in a window where there is a window system,
// and on standard error where there is none.
#include <QApplication>
#include <cstdlib>
#include <string>
#include <vector>

#include "automation/regsvr32.h"
#include "ui/qt_platform.h"
#include "vb/msgbox.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool has_display =
      std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
  if (!has_display) return automation::Regsvr32(args);

  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName("RegSvr32");
  vb::ScopedMessageBox box(ui::NewQtMessageBox());
  return automation::Regsvr32(args);
}
