#pragma once

#include "host/platform/host_platform.h"

#include <QRect>
#include <QString>

#include <cstdint>

namespace tallora::host {

// Logical pixels: 96 per inch.
struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct Size {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The window's rectangle in physical pixels on a monitor of `dpi` dots per
// inch: every value scaled by dpi / 96 and truncated toward zero.
QRect PhysicalWindowRect(Point origin, Size size, unsigned dpi);

// A top-level window that scales to its monitor's DPI, follows the system's
// title-bar theme and hosts one content window that fills its client area.
// Every window object counts as live from construction to destruction; the
// window class is registered with the first window and unregistered when the
// last one goes.
class Win32Window : private NativeWindowDelegate {
 public:
  static inline const QString kWindowClassName = QStringLiteral("APP_RUNNER_WIN32_WINDOW");

  explicit Win32Window(HostPlatform& platform);
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;
  virtual ~Win32Window();

  // Creates the hidden window, scaled to the DPI of the monitor nearest to
  // `origin`, then runs OnCreate. False when either fails.
  bool CreateNativeWindow(const QString& title, const Point& origin, const Size& size);
  // True when the window was visible before.
  bool ShowNormal();
  void DestroyNativeWindow();
  // Ends the message loop when this window is destroyed.
  void SetQuitWhenClosed(bool quitWhenClosed) { quitWhenClosed_ = quitWhenClosed; }

  NativeWindow GetHandle() const { return windowHandle_; }
  QRect ClientArea() const;

  static std::int32_t LiveWindowCount();

 protected:
  std::intptr_t HandleMessage(NativeWindow window, const WindowMessage& message) override;
  virtual bool OnCreate() { return true; }
  virtual void OnTeardown() {}

  void AttachContentWindow(NativeWindow content);
  HostPlatform& platform() const { return platform_; }

 private:
  void OnNativeWindowCreated(NativeWindow window) override { windowHandle_ = window; }

  HostPlatform& platform_;
  bool quitWhenClosed_ = false;
  NativeWindow windowHandle_;
  NativeWindow childContent_;
};

}  // namespace tallora::host
