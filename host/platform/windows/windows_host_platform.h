#pragma once

#include "host/platform/host_platform.h"

#include <windows.h>

namespace tallora::host {

// The host platform on Windows, straight over Win32: a window class with its
// window procedure, per-monitor DPI, the registry's theme value and the
// Desktop Window Manager's dark title bar. Qt's event loop pumps the thread's messages.
class WindowsHostPlatform : public HostPlatform {
 public:
  bool attachParentConsole() override;
  bool debuggerPresent() const override;
  bool allocConsole() override;
  void reopenStdStreamsOnConsole() override;
  void initializeApartment() override;
  void uninitializeApartment() override;

  std::optional<std::vector<std::u16string>> commandLineArguments() const override;

  bool registerWindowClass(const QString& className) override;
  void unregisterWindowClass(const QString& className) override;
  NativeWindow createNativeWindow(const QString& className, const QString& title, const QRect& geometry,
                                  NativeWindowDelegate* delegate) override;
  void destroyNativeWindow(NativeWindow window) override;
  bool showNormal(NativeWindow window) override;
  void setParent(NativeWindow child, NativeWindow parent) override;
  void moveWindow(NativeWindow window, const QRect& geometry) override;
  void setFocus(NativeWindow window) override;
  QRect clientRect(NativeWindow window) const override;
  std::intptr_t defaultWindowProc(NativeWindow window, const WindowMessage& message) override;
  NativeWindow nativeWindowOf(QWidget* widget) override;

  unsigned monitorDpiAt(const QPoint& point) const override;

  std::optional<std::uint32_t> appsUseLightTheme() const override;
  void setDarkTitleBar(NativeWindow window, bool dark) override;

  int runMessageLoop() override;
  void postQuitMessage(int exitCode) override;

 private:
  static LRESULT CALLBACK ClassWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
};

}  // namespace tallora::host
