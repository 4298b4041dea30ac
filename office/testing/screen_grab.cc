// screen_grab FILE.png|FILE.ppm: saves the whole screen of the X display in DISPLAY as a PNG
// file, or as a binary PPM file for a test to read.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: screen_grab FILE.png|FILE.ppm\n", stderr);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr || !screen->grabWindow(0).save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "screen_grab: cannot save the screen to %s\n", argv[1]);
    return 1;
  }
  return 0;
}
