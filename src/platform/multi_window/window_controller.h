#pragma once

#include <QString>

namespace tallora {

// What the multi-window service tells a window about itself. The main window's
// arguments are empty; a secondary window gets the JSON its opener wrote.
struct WindowController {
  qint64 windowId = 0;
  QString arguments;
};

}  // namespace tallora
