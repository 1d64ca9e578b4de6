#pragma once

class QWidget;

namespace tallora {

class WindowManager;

// The window manager that the bootstrap gave the view holding `widget`, or null.
WindowManager* windowManagerOf(const QWidget* widget);

}  // namespace tallora
