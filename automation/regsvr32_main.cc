// The regsvr32 program. Its message appears in a window where a window system can be
// reached, and on standard error where there is none or the one named cannot be reached.
// The registrar starts three at once: each box takes the first place on the screen that no
// other regsvr32 of this user holds, so the three are seen side by side, not on top of each
// other.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <cstring>
#include <string>
#include <vector>

#include "automation/regsvr32.h"
#include "platform/default_registry.h"
#include "ui/qt_platform.h"
#include "vb/msgbox.h"

namespace {

// The first free place among this user's regsvr32 boxes: a name in the abstract socket
// space, bound while this process lives and freed by the system when it ends.
int TakeSlot() {
  for (int slot = 0; slot < 32; ++slot) {
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name =
        "orvel-regsvr32-box-" + std::to_string(::getuid()) + "-" + std::to_string(slot);
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) return slot;
    ::close(fd);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const auto store = platform::DefaultRegistryStore();
  if (!ui::WindowSystemReachable()) return automation::Regsvr32(args, *store);

  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName("RegSvr32");
  vb::ScopedMessageBox box(ui::NewQtMessageBox(TakeSlot()));
  return automation::Regsvr32(args, *store);
}
