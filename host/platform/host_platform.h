#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace tallora::host {

// A window of the platform: a top-level QWidget or a child widget on Linux,
// an HWND on Windows. Only the platform layer looks inside.
struct NativeWindow {
  void* handle = nullptr;

  explicit operator bool() const { return handle != nullptr; }
  friend bool operator==(NativeWindow, NativeWindow) = default;
};

enum class WindowMessageKind { destroy, dpiChanged, size, activate, colorizationChanged, fontChange, other };

// One message for a top-level window, already sorted by kind. `id`, `wparam`
// and `lparam` carry the platform's own message so that it can give it its
// default processing.
struct WindowMessage {
  WindowMessageKind kind = WindowMessageKind::other;
  // dpiChanged: where the system suggests the window goes, in physical pixels.
  QRect suggestedRect;
  std::uint32_t id = 0;
  std::uintptr_t wparam = 0;
  std::intptr_t lparam = 0;
};

// The object behind a top-level window: told its handle as soon as the window
// exists, then sent every message of that window.
class NativeWindowDelegate {
 public:
  virtual void OnNativeWindowCreated(NativeWindow window) = 0;
  virtual std::intptr_t HandleMessage(NativeWindow window, const WindowMessage& message) = 0;

 protected:
  ~NativeWindowDelegate() = default;
};

// Every call the host program makes to the operating system. One backend per
// system: platform/linux/ over Qt and the desktop's settings, platform/windows/ over Win32.
class HostPlatform {
 public:
  virtual ~HostPlatform() = default;

  // Process start-up: the console for diagnostics and the thread's apartment.
  virtual bool attachParentConsole() = 0;
  virtual bool debuggerPresent() const = 0;
  virtual bool allocConsole() = 0;
  // Points stdout and stderr at the console that allocConsole opened.
  virtual void reopenStdStreamsOnConsole() = 0;
  virtual void initializeApartment() = 0;
  virtual void uninitializeApartment() = 0;

  // The process's command line split into arguments, program path first, as
  // NUL-free UTF-16 texts; nothing when it cannot be split.
  virtual std::optional<std::vector<std::u16string>> commandLineArguments() const = 0;

  virtual bool registerWindowClass(const QString& className) = 0;
  virtual void unregisterWindowClass(const QString& className) = 0;

  // Creates a hidden top-level window of a registered class; `geometry` is in
  // physical pixels. Null when the system refuses.
  virtual NativeWindow createNativeWindow(const QString& className, const QString& title, const QRect& geometry,
                                          NativeWindowDelegate* delegate) = 0;
  // Destroys the window; its delegate receives a destroy message first.
  virtual void destroyNativeWindow(NativeWindow window) = 0;
  // Shows the window in its normal state; true when it was visible before.
  virtual bool showNormal(NativeWindow window) = 0;
  virtual void setParent(NativeWindow child, NativeWindow parent) = 0;
  // Moves and sizes a window without changing its z-order or activating it.
  virtual void moveWindow(NativeWindow window, const QRect& geometry) = 0;
  virtual void setFocus(NativeWindow window) = 0;
  virtual QRect clientRect(NativeWindow window) const = 0;
  virtual std::intptr_t defaultWindowProc(NativeWindow window, const WindowMessage& message) = 0;
  // The native window of a widget that the engine draws into.
  virtual NativeWindow nativeWindowOf(QWidget* widget) = 0;

  // Dots per inch of the monitor nearest to `point`.
  virtual unsigned monitorDpiAt(const QPoint& point) const = 0;

  // The "apps use light theme" setting: 0 dark, anything else light; nothing
  // when it cannot be read.
  virtual std::optional<std::uint32_t> appsUseLightTheme() const = 0;
  virtual void setDarkTitleBar(NativeWindow window, bool dark) = 0;

  // Runs the thread's message loop until postQuitMessage; returns its exit code.
  virtual int runMessageLoop() = 0;
  virtual void postQuitMessage(int exitCode) = 0;
};

// The backend of the system the program was built for.
std::unique_ptr<HostPlatform> createHostPlatform();

}  // namespace tallora::host
