/*
 * Replaces the operating system for host tests. A test sets the DPI, theme and arguments, lets the
 * host create windows, sends them messages through their delegates, and then reads what was
 * recorded. Delegates and sizes are kept per window handle, and no real window or message loop is
 * involved.
 */
#pragma once

#include "host/platform/host_platform.h"

#include <QSize>

#include <map>

namespace tallora::host::testing {

// A platform that records what the host asks of it. Windows are numbered
// handles; destroying one sends its delegate the destroy message, as the
// system does.
class FakeHostPlatform : public HostPlatform {
 public:
  // What the test sets up.
  unsigned dpi = 96;
  // Unset means that the system states no preference.
  std::optional<std::uint32_t> lightTheme;
  std::optional<std::vector<std::u16string>> arguments;

  // What the host did.
  int classRegistrations = 0;
  int classUnregistrations = 0;
  std::vector<QRect> createdGeometries;
  std::map<void*, bool> darkTitleBar;
  // Stays unset until the host posts a quit, which tells "never asked to quit" apart from an exit
  // code of 0.
  std::optional<int> quitCode;

  // Sends a message to a window, as the system would.
  std::intptr_t send(NativeWindow window, WindowMessageKind kind) {
    // at() throws for a window that was never created or is already destroyed, so a message to a
    // dead window fails the test.
    return delegates_.at(window.handle)->HandleMessage(window, {.kind = kind});
  }
  bool isAlive(NativeWindow window) const { return delegates_.count(window.handle) != 0; }

  bool attachParentConsole() override { return true; }
  bool debuggerPresent() const override { return false; }
  bool allocConsole() override { return false; }
  void reopenStdStreamsOnConsole() override {}
  void initializeApartment() override {}
  void uninitializeApartment() override {}

  std::optional<std::vector<std::u16string>> commandLineArguments() const override { return arguments; }

  bool registerWindowClass(const QString&) override {
    ++classRegistrations;
    return true;
  }
  void unregisterWindowClass(const QString&) override { ++classUnregistrations; }

  NativeWindow createNativeWindow(const QString&, const QString&, const QRect& geometry,
                                  NativeWindowDelegate* delegate) override {
    createdGeometries.push_back(geometry);
    // Handles run 16, 32, 48 and so on. They are never null or reused, and must not be
    // dereferenced.
    const NativeWindow window{reinterpret_cast<void*>(static_cast<std::uintptr_t>(++lastHandle_ * 16))};
    // The delegate and size are stored before the delegate is told, so it can already ask for the
    // window's client area from that call.
    delegates_[window.handle] = delegate;
    sizes_[window.handle] = geometry.size();
    delegate->OnNativeWindowCreated(window);
    return window;
  }
  void destroyNativeWindow(NativeWindow window) override {
    const auto found = delegates_.find(window.handle);
    if (found == delegates_.end()) return;
    NativeWindowDelegate* delegate = found->second;
    // Removed before the message goes out: if the delegate destroys the window again while
    // handling it, the second call finds nothing and returns.
    delegates_.erase(found);
    delegate->HandleMessage(window, {.kind = WindowMessageKind::destroy});
  }
  bool showNormal(NativeWindow) override { return false; }
  void setParent(NativeWindow, NativeWindow) override {}
  void moveWindow(NativeWindow, const QRect&) override {}
  void setFocus(NativeWindow) override {}
  // Gives the size at creation, since moveWindow changes nothing here. Sizes are not erased on
  // destruction, so a destroyed window still answers; an unknown one gives an empty rectangle.
  QRect clientRect(NativeWindow window) const override {
    const auto found = sizes_.find(window.handle);
    return found == sizes_.end() ? QRect() : QRect(QPoint(0, 0), found->second);
  }
  std::intptr_t defaultWindowProc(NativeWindow, const WindowMessage&) override { return 0; }
  NativeWindow nativeWindowOf(QWidget* widget) override { return NativeWindow{widget}; }

  unsigned monitorDpiAt(const QPoint&) const override { return dpi; }

  std::optional<std::uint32_t> appsUseLightTheme() const override { return lightTheme; }
  void setDarkTitleBar(NativeWindow window, bool dark) override { darkTitleBar[window.handle] = dark; }

  // Returns at once with the posted code, or 0 when none was posted.
  int runMessageLoop() override { return quitCode.value_or(0); }
  void postQuitMessage(int exitCode) override { quitCode = exitCode; }

 private:
  std::uintptr_t lastHandle_ = 0;
  std::map<void*, NativeWindowDelegate*> delegates_;
  std::map<void*, QSize> sizes_;
};

}  // namespace tallora::host::testing
