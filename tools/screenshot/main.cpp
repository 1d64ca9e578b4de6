// Saves the whole X screen as a PNG: `screenshot out.png` (DISPLAY must be set).
// Used to look at the running app under Xvfb.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: screenshot out.png\n");
    return 2;
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen || !screen->grabWindow(0).save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "screenshot: cannot grab or save the screen\n");
    return 1;
  }
  return 0;
}
