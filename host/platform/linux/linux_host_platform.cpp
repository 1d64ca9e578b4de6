/*
 * Implements the window calls on top of QWidget. A handle holds a widget's address, and later
 * calls turn it back into a widget through a shared table of guarded pointers, doing nothing when
 * the widget is gone. Qt events do not pass through here, since TopLevelWidget sends them to its
 * delegate itself. A change of the desktop's colour scheme is the exception: this class passes it
 * on to its live top-level windows.
 */
#include "host/platform/linux/linux_host_platform.h"

#include "host/platform/linux/top_level_widget.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace tallora::host {
namespace {

constexpr unsigned kDefaultDpi = 96;
const char* const kDarkTitleBarProperty = "darkTitleBar";

// Every widget handed out as a window, so that a handle to one that is gone
// resolves to nothing instead of a dangling pointer.
QHash<void*, QPointer<QWidget>>& knownWidgets() {
  static QHash<void*, QPointer<QWidget>> widgets;
  return widgets;
}

// Sweeping out dead entries at each insertion keeps the table from growing with every window ever
// made. Remembering the same widget again just overwrites its entry.
NativeWindow remember(QWidget* widget) {
  knownWidgets().removeIf([](const auto& entry) { return entry.value().isNull(); });
  knownWidgets().insert(widget, widget);
  return NativeWindow{widget};
}

QScreen* screenNearest(const QPoint& point) {
  QScreen* nearest = QGuiApplication::primaryScreen();
  // Minus one means that no screen has been measured yet. On equal distances the earlier screen
  // stays.
  qint64 best = -1;
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->geometry();
    if (area.contains(point)) return screen;
    // The distance is 0 along an axis where the point lies within the screen's span. For a screen
    // at 0,0 of 1920 by 1080 and the point 2019,500, right() is 1919, so dx is 100, dy is 0 and
    // the squared distance is 10000.
    const qint64 dx = std::max({area.left() - point.x(), 0, point.x() - area.right()});
    const qint64 dy = std::max({area.top() - point.y(), 0, point.y() - area.bottom()});
    const qint64 distance = dx * dx + dy * dy;
    if (best < 0 || distance < best) {
      best = distance;
      nearest = screen;
    }
  }
  return nearest;
}

}  // namespace

LinuxHostPlatform::LinuxHostPlatform() {
  // The sender is a member and also the connection's context, so the connection ends with it and
  // the lambda cannot run after the platform is gone.
  QObject::connect(&colorScheme_, &DesktopColorScheme::changed, &colorScheme_,
                   [this] { broadcastColorizationChanged(); });
}

QWidget* LinuxHostPlatform::widgetOf(NativeWindow window) {
  // An unknown handle and one whose widget was deleted both come out as null.
  return window ? knownWidgets().value(window.handle).data() : nullptr;
}

std::optional<std::vector<std::u16string>> LinuxHostPlatform::commandLineArguments() const {
  std::vector<std::u16string> arguments;
  for (const QString& argument : QCoreApplication::arguments()) arguments.push_back(argument.toStdU16String());
  return arguments;
}

bool LinuxHostPlatform::registerWindowClass(const QString& className) {
  windowClasses_.insert(className);
  return true;
}

void LinuxHostPlatform::unregisterWindowClass(const QString& className) { windowClasses_.remove(className); }

NativeWindow LinuxHostPlatform::createNativeWindow(const QString& className, const QString& title,
                                                   const QRect& geometry, NativeWindowDelegate* delegate) {
  // As on Windows, a window needs a registered class, though here the class is nothing more than a
  // name in a set.
  if (!windowClasses_.contains(className)) return {};
  topLevels_.removeIf([](const QPointer<TopLevelWidget>& window) { return window.isNull(); });
  auto* window = new TopLevelWidget(delegate);
  window->setWindowTitle(title);
  window->move(geometry.topLeft());
  window->resize(geometry.size());
  topLevels_.append(window);
  const NativeWindow handle = remember(window);
  // The window is already in both lists by now, so the delegate can use the handle from within
  // this call.
  if (delegate) delegate->OnNativeWindowCreated(handle);
  return handle;
}

void LinuxHostPlatform::destroyNativeWindow(NativeWindow window) {
  // The cast limits this to windows made by createNativeWindow; a content widget from
  // nativeWindowOf is left alone. The entry leaves the list before destroyNow(), which runs
  // delegate code and then deletes the widget.
  if (auto* topLevel = qobject_cast<TopLevelWidget*>(widgetOf(window))) {
    topLevels_.removeAll(topLevel);
    topLevel->destroyNow();
  }
}

bool LinuxHostPlatform::showNormal(NativeWindow window) {
  QWidget* widget = widgetOf(window);
  if (!widget) return false;
  // Has to be read before showNormal(), which makes the widget visible.
  const bool wasVisible = widget->isVisible();
  widget->showNormal();
  return wasVisible;
}

void LinuxHostPlatform::setParent(NativeWindow child, NativeWindow parent) {
  QWidget* content = widgetOf(child);
  if (!content) return;
  // With a parent, Qt deletes the content together with that parent. A null parent turns the
  // content into a top-level window of its own.
  content->setParent(widgetOf(parent));
  // A reparented widget is hidden; as a child it shows with its window.
  content->show();
}

void LinuxHostPlatform::moveWindow(NativeWindow window, const QRect& geometry) {
  if (QWidget* widget = widgetOf(window)) widget->setGeometry(geometry);
}

void LinuxHostPlatform::setFocus(NativeWindow window) {
  if (QWidget* widget = widgetOf(window)) widget->setFocus();
}

QRect LinuxHostPlatform::clientRect(NativeWindow window) const {
  QWidget* widget = widgetOf(window);
  return widget ? widget->rect() : QRect();
}

NativeWindow LinuxHostPlatform::nativeWindowOf(QWidget* widget) { return widget ? remember(widget) : NativeWindow{}; }

unsigned LinuxHostPlatform::monitorDpiAt(const QPoint& point) const {
  const QScreen* screen = screenNearest(point);
  return screen ? static_cast<unsigned>(qRound(screen->logicalDotsPerInch())) : kDefaultDpi;
}

std::optional<std::uint32_t> LinuxHostPlatform::appsUseLightTheme() const { return colorScheme_.appsUseLightTheme(); }

void LinuxHostPlatform::setDarkTitleBar(NativeWindow window, bool dark) {
  // Frameless windows draw their own title bar and read the choice from here.
  if (QWidget* widget = widgetOf(window)) widget->setProperty(kDarkTitleBarProperty, dark);
}

int LinuxHostPlatform::runMessageLoop() { return QApplication::exec(); }

void LinuxHostPlatform::postQuitMessage(int exitCode) { QCoreApplication::exit(exitCode); }

void LinuxHostPlatform::broadcastColorizationChanged() {
  // A window closed by its user is not taken off the list; its entry turns null and stays until
  // the next createNativeWindow() sweeps it out.
  for (const auto& window : topLevels_) {
    if (window) window->deliver({.kind = WindowMessageKind::colorizationChanged});
  }
}

std::unique_ptr<HostPlatform> createHostPlatform() { return std::make_unique<LinuxHostPlatform>(); }

}  // namespace tallora::host
