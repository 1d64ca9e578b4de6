#pragma once

namespace tallora {

// Whether the screen blends a see-through window with what lies under it. An
// X11 desktop does so only while a compositor runs; without one, a window's
// clear and half-clear pixels show black (the test displays blend nothing
// either). Asked each time, as a compositor may start or stop at any moment.
class ScreenBlending {
 public:
  static bool available();
};

}  // namespace tallora
