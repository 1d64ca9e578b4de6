#pragma once

#include <QString>

class QWidget;

namespace tallora {

// Short notices at the bottom of a window, one at a time: a new notice first
// sends the one on screen away and follows as soon as it has left.
class AppToast {
 public:
  static constexpr int displayMilliseconds = 4000;
  static constexpr int fadeMilliseconds = 150;

  // Shows `message` in the window of `context`: 442 wide in the bottom right
  // corner from 700 pixels of window width, across the width below that.
  static void show(QWidget* context, const QString& message);
};

}  // namespace tallora
