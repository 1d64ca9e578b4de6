#pragma once

#include <QMargins>

namespace tallora {

// Page spacing shared by every page's scrolling content (logical pixels).
struct AppSpacing {
  static constexpr int pageHorizontal = 24;
  static constexpr int pageTop = 72;
  static constexpr int pageBottom = 64;

  static QMargins pageInsets() { return QMargins(pageHorizontal, pageTop, pageHorizontal, pageBottom); }
};

}  // namespace tallora
