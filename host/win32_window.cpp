/*
 * Wraps one native window in an object and shares a single window class among all such objects.
 * Creation registers the class, scales the rectangle, stores the handle and lets OnCreate fill the
 * window; after that, HandleMessage turns native messages into moves, focus changes and theme
 * updates. Teardown can start from the object or from the native destroy message, and both meet in
 * DestroyNativeWindow.
 */
#include "host/win32_window.h"

#include "host/title_bar_theme.h"

namespace tallora::host {
namespace {

constexpr double kBaseDpi = 96.0;

std::int32_t g_activeWindowCount = 0;

// Whether the window class is registered; created on first use.
class WindowClassRegistrar {
 public:
  static WindowClassRegistrar& GetInstance() {
    static WindowClassRegistrar instance;
    return instance;
  }

  void EnsureRegistered(HostPlatform& platform) {
    if (classRegistered_) return;
    // A failed registration shows up as a failed window creation.
    platform.registerWindowClass(Win32Window::kWindowClassName);
    classRegistered_ = true;
  }

  void Unregister(HostPlatform& platform) {
    // Destroying a window can reach here twice (directly and through its destroy message).
    if (!classRegistered_) return;
    platform.unregisterWindowClass(Win32Window::kWindowClassName);
    classRegistered_ = false;
  }

 private:
  WindowClassRegistrar() = default;
  bool classRegistered_ = false;
};

}  // namespace

// At 120 dpi the scale is 1.25, so origin 10,10 and size 1280x720 become 12,12 (cut from 12.5) and
// 1600x900.
QRect PhysicalWindowRect(Point origin, Size size, unsigned dpi) {
  const double scale = dpi / kBaseDpi;
  const auto scaled = [scale](std::int32_t value) { return static_cast<std::int32_t>(value * scale); };
  return QRect(scaled(origin.x), scaled(origin.y), scaled(size.width), scaled(size.height));
}

Win32Window::Win32Window(HostPlatform& platform) : platform_(platform) { ++g_activeWindowCount; }

Win32Window::~Win32Window() {
  // The count drops first so that DestroyNativeWindow sees 0 for the last object and unregisters
  // the class.
  --g_activeWindowCount;
  DestroyNativeWindow();
}

std::int32_t Win32Window::LiveWindowCount() { return g_activeWindowCount; }

bool Win32Window::CreateNativeWindow(const QString& title, const Point& origin, const Size& size) {
  // A repeated call replaces the earlier window; this object still counts as live, so the class
  // stays registered.
  DestroyNativeWindow();
  WindowClassRegistrar::GetInstance().EnsureRegistered(platform_);

  const unsigned dpi = platform_.monitorDpiAt(QPoint(origin.x, origin.y));
  const NativeWindow window =
      platform_.createNativeWindow(kWindowClassName, title, PhysicalWindowRect(origin, size, dpi), this);
  if (!window) return false;
  windowHandle_ = window;

  ApplySystemTitleBarTheme(platform_, window);
  return OnCreate();
}

bool Win32Window::ShowNormal() { return windowHandle_ && platform_.showNormal(windowHandle_); }

void Win32Window::DestroyNativeWindow() {
  // Runs on every call, even when no window exists, so an override must tolerate being repeated.
  OnTeardown();
  if (windowHandle_) {
    // The member is emptied before the native call, so a destroy message arriving during that call
    // finds no handle to destroy again.
    const NativeWindow window = std::exchange(windowHandle_, NativeWindow{});
    platform_.destroyNativeWindow(window);
  }
  if (g_activeWindowCount == 0) WindowClassRegistrar::GetInstance().Unregister(platform_);
}

QRect Win32Window::ClientArea() const { return windowHandle_ ? platform_.clientRect(windowHandle_) : QRect(); }

void Win32Window::AttachContentWindow(NativeWindow content) {
  childContent_ = content;
  platform_.setParent(content, windowHandle_);
  platform_.moveWindow(content, ClientArea());
  platform_.setFocus(content);
}

std::intptr_t Win32Window::HandleMessage(NativeWindow window, const WindowMessage& message) {
  switch (message.kind) {
    case WindowMessageKind::destroy:
      // The native window is already going, so clearing the handle leaves DestroyNativeWindow with
      // only the teardown to do.
      windowHandle_ = {};
      DestroyNativeWindow();
      if (quitWhenClosed_) platform_.postQuitMessage(0);
      return 0;
    case WindowMessageKind::dpiChanged: platform_.moveWindow(window, message.suggestedRect); return 0;
    case WindowMessageKind::size:
      if (childContent_) platform_.moveWindow(childContent_, platform_.clientRect(window));
      return 0;
    case WindowMessageKind::activate:
      if (childContent_) platform_.setFocus(childContent_);
      return 0;
    case WindowMessageKind::colorizationChanged: ApplySystemTitleBarTheme(platform_, window); return 0;
    case WindowMessageKind::fontChange:
    case WindowMessageKind::other: break;
  }
  return platform_.defaultWindowProc(window, message);
}

}  // namespace tallora::host
