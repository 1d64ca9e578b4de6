#pragma once

#include "host/platform/host_platform.h"
#include "host/platform/linux/desktop_color_scheme.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

namespace tallora::host {

class TopLevelWidget;

// The host platform on Linux: top-level windows are QWidgets, the message loop
// is QApplication's, the title-bar theme follows the desktop's colour scheme.
// Standard streams are inherited from the parent process, so there is always a
// console and never one to open.
class LinuxHostPlatform : public HostPlatform {
 public:
  LinuxHostPlatform();

  // The widget behind a window this platform handed out; null once it is gone.
  static QWidget* widgetOf(NativeWindow window);

  bool attachParentConsole() override { return true; }
  bool debuggerPresent() const override { return false; }
  bool allocConsole() override { return false; }
  void reopenStdStreamsOnConsole() override {}
  void initializeApartment() override {}
  void uninitializeApartment() override {}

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
  std::intptr_t defaultWindowProc(NativeWindow, const WindowMessage&) override { return 0; }
  NativeWindow nativeWindowOf(QWidget* widget) override;

  unsigned monitorDpiAt(const QPoint& point) const override;

  std::optional<std::uint32_t> appsUseLightTheme() const override;
  void setDarkTitleBar(NativeWindow window, bool dark) override;

  int runMessageLoop() override;
  void postQuitMessage(int exitCode) override;

 private:
  void broadcastColorizationChanged();

  QSet<QString> windowClasses_;
  QList<QPointer<TopLevelWidget>> topLevels_;
  DesktopColorScheme colorScheme_;
};

}  // namespace tallora::host
