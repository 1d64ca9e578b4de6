#pragma once

#include <QCoroTask>
#include <QSizeF>

class QWidget;

namespace tallora {

// Opens the assistant over whatever screen shows `context`: a centred dialog
// sized after the window, and again whenever the window is resized.
// Completes once it is closed (barrier click, Escape, or its window going
// away); the conversation outlives it.
class AssistantPresenter {
 public:
  static QCoro::Task<> show(QWidget* context);

  // The dialog's size for a window of `window` logical pixels.
  static QSizeF desktopSize(QSizeF window);

  static constexpr int kInset = 32;
  static constexpr int kCornerRadius = 28;
};

}  // namespace tallora
