// The baseline of the start-up and memory benchmarks: a Qt program that opens
// a frameless 1280×800 window with a label, reporting its first frame the way
// the host does.
#include "host/first_frame_probe.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowFlag(Qt::FramelessWindowHint, true);
  window.resize(1280, 800);
  auto* layout = new QVBoxLayout(&window);
  auto* label = new QLabel(QStringLiteral("Tallora"), &window);
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
  tallora::host::reportFirstContentFrame(&window);
  window.show();
  return application.exec();
}
