#pragma once

#include <QApplication>

namespace tallora::testing {

// Turns the platform's interface animations on or off for one test (the
// offscreen platform may report them off), and puts them back as they were.
class InterfaceMotion {
 public:
  explicit InterfaceMotion(bool on) : before_(QApplication::isEffectEnabled(Qt::UI_General)) {
    QApplication::setEffectEnabled(Qt::UI_General, on);
  }
  ~InterfaceMotion() { QApplication::setEffectEnabled(Qt::UI_General, before_); }
  InterfaceMotion(const InterfaceMotion&) = delete;
  InterfaceMotion& operator=(const InterfaceMotion&) = delete;

 private:
  bool before_;
};

}  // namespace tallora::testing
