/*
 * Carries out the platform calls through Win32 and routes window messages to their delegate.
 * createNativeWindow() passes the delegate along as the creation parameter; ClassWindowProc stores
 * it in the window's user data at WM_NCCREATE and from then on gives it each message, sorted by
 * kind. The delegate's return value becomes the message's result, so what it does not process
 * itself has to go through defaultWindowProc(), which repeats the system's call from the saved id
 * and parameters.
 */
#include "host/platform/windows/windows_host_platform.h"

#include <QApplication>
#include <QWidget>

#include <dwmapi.h>
#include <fcntl.h>
#include <io.h>
#include <objbase.h>
#include <shellapi.h>
#include <shellscalingapi.h>

#include <cstdio>

namespace tallora::host {
namespace {

constexpr int kAppIconResource = 101;
constexpr DWORD kImmersiveDarkModeAttribute = 20;

HWND hwnd(NativeWindow window) { return static_cast<HWND>(window.handle); }

std::wstring wide(const QString& text) { return text.toStdWString(); }

// The function is looked up by name so that the program still starts on a Windows whose User32
// lacks it; the window then simply goes without the scaled frame.
void EnableFullDpiSupportIfAvailable(HWND window) {
  HMODULE user32 = LoadLibraryW(L"User32.dll");
  if (!user32) return;
  using EnableNonClientDpiScaling = BOOL(WINAPI*)(HWND);
  // Through void (*)(): a function pointer of unknown type, so the cast says what the symbol is.
  const auto symbol = reinterpret_cast<void (*)()>(GetProcAddress(user32, "EnableNonClientDpiScaling"));
  if (auto enable = reinterpret_cast<EnableNonClientDpiScaling>(symbol)) {
    enable(window);
  }
  // Only gives back the reference taken above; the program's own use keeps User32 loaded.
  FreeLibrary(user32);
}

WindowMessage sortMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  // The raw message is copied for every kind, because default processing needs it even when the
  // kind is known.
  WindowMessage sorted{.id = message, .wparam = wparam, .lparam = lparam};
  switch (message) {
    case WM_DESTROY: sorted.kind = WindowMessageKind::destroy; break;
    case WM_DPICHANGED: {
      // The rectangle belongs to the system and is read while the message is being handled. RECT's
      // right edge is exclusive and QRect takes a width: left 100 and right 900 give a width of
      // 800.
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      sorted.kind = WindowMessageKind::dpiChanged;
      sorted.suggestedRect = QRect(suggested->left, suggested->top, suggested->right - suggested->left,
                                   suggested->bottom - suggested->top);
      break;
    }
    case WM_SIZE: sorted.kind = WindowMessageKind::size; break;
    case WM_ACTIVATE: sorted.kind = WindowMessageKind::activate; break;
    case WM_DWMCOLORIZATIONCOLORCHANGED: sorted.kind = WindowMessageKind::colorizationChanged; break;
    case WM_FONTCHANGE: sorted.kind = WindowMessageKind::fontChange; break;
    default: break;
  }
  return sorted;
}

}  // namespace

bool WindowsHostPlatform::attachParentConsole() { return AttachConsole(ATTACH_PARENT_PROCESS) != 0; }

bool WindowsHostPlatform::debuggerPresent() const { return IsDebuggerPresent() != 0; }

bool WindowsHostPlatform::allocConsole() { return AllocConsole() != 0; }

void WindowsHostPlatform::reopenStdStreamsOnConsole() {
  // freopen_s requires an output pointer, but stdout and stderr are themselves reopened, so the
  // result is not needed.
  FILE* unused = nullptr;
  if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0) _dup2(_fileno(stdout), 1);
  if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0) _dup2(_fileno(stdout), 2);
}

// In a single-threaded apartment COM delivers calls through the thread's message loop.
// Uninitializing has to happen on this same thread.
void WindowsHostPlatform::initializeApartment() { (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }

void WindowsHostPlatform::uninitializeApartment() { CoUninitialize(); }

std::optional<std::vector<std::u16string>> WindowsHostPlatform::commandLineArguments() const {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!argv) return std::nullopt;
  std::vector<std::u16string> arguments;
  // The cast works because wchar_t is 16 bits wide on Windows. Each text is copied, since
  // LocalFree releases the array and its strings as one block.
  for (int i = 0; i < count; ++i) arguments.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
  LocalFree(argv);
  return arguments;
}

bool WindowsHostPlatform::registerWindowClass(const QString& className) {
  // Held in a variable because the class structure points into this buffer until RegisterClassW
  // returns.
  const std::wstring name = wide(className);
  WNDCLASSW windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = &WindowsHostPlatform::ClassWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(kAppIconResource));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = name.c_str();
  // Zero means failure, which includes registering a name that this program has already
  // registered.
  return RegisterClassW(&windowClass) != 0;
}

void WindowsHostPlatform::unregisterWindowClass(const QString& className) {
  // Windows refuses this while a window of the class still exists, so the windows have to be
  // destroyed first.
  UnregisterClassW(wide(className).c_str(), nullptr);
}

NativeWindow WindowsHostPlatform::createNativeWindow(const QString& className, const QString& title,
                                                     const QRect& geometry, NativeWindowDelegate* delegate) {
  // WM_NCCREATE is sent during this call, so the delegate knows its handle before the caller does.
  // The style leaves out WS_VISIBLE, which keeps the window hidden until showNormal().
  HWND window =
      CreateWindowExW(0, wide(className).c_str(), wide(title).c_str(), WS_OVERLAPPEDWINDOW, geometry.x(), geometry.y(),
                      geometry.width(), geometry.height(), nullptr, nullptr, GetModuleHandleW(nullptr), delegate);
  return NativeWindow{window};
}

// WM_DESTROY is sent from within DestroyWindow, so the delegate has handled it by the time this
// returns.
void WindowsHostPlatform::destroyNativeWindow(NativeWindow window) { DestroyWindow(hwnd(window)); }

// ShowWindow reports the earlier visibility, not success.
bool WindowsHostPlatform::showNormal(NativeWindow window) { return ShowWindow(hwnd(window), SW_SHOWNORMAL) != 0; }

void WindowsHostPlatform::setParent(NativeWindow child, NativeWindow parent) { SetParent(hwnd(child), hwnd(parent)); }

void WindowsHostPlatform::moveWindow(NativeWindow window, const QRect& geometry) {
  SetWindowPos(hwnd(window), nullptr, geometry.x(), geometry.y(), geometry.width(), geometry.height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void WindowsHostPlatform::setFocus(NativeWindow window) { SetFocus(hwnd(window)); }

QRect WindowsHostPlatform::clientRect(NativeWindow window) const {
  // Starts zeroed, so a failed query gives an empty rectangle. A client area's left and top are 0,
  // which makes the result relative to the window itself.
  RECT frame{};
  GetClientRect(hwnd(window), &frame);
  return QRect(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
}

std::intptr_t WindowsHostPlatform::defaultWindowProc(NativeWindow window, const WindowMessage& message) {
  return DefWindowProcW(hwnd(window), message.id, message.wparam, message.lparam);
}

NativeWindow WindowsHostPlatform::nativeWindowOf(QWidget* widget) {
  // winId() creates the native window if the widget has none yet, so this call can change the
  // widget.
  return widget ? NativeWindow{reinterpret_cast<HWND>(widget->winId())} : NativeWindow{};
}

unsigned WindowsHostPlatform::monitorDpiAt(const QPoint& point) const {
  HMONITOR monitor = MonitorFromPoint(POINT{point.x(), point.y()}, MONITOR_DEFAULTTONEAREST);
  UINT dpiX = 96;
  UINT dpiY = 96;
  if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY))) return 96;
  // The effective DPI is the same on both axes, so one value is enough: 96 at 100% scaling, 144 at
  // 150%.
  return dpiX;
}

std::optional<std::uint32_t> WindowsHostPlatform::appsUseLightTheme() const {
  DWORD value = 0;
  DWORD size = sizeof value;
  // The type flag makes the read fail for anything but a DWORD, so the value always fits the four
  // bytes given.
  const LSTATUS status =
      RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                   L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
  if (status != ERROR_SUCCESS) return std::nullopt;
  return value;
}

void WindowsHostPlatform::setDarkTitleBar(NativeWindow window, bool dark) {
  // The attribute is read as a four-byte BOOL; passing the one-byte bool would give the wrong
  // size.
  const BOOL enable = dark ? TRUE : FALSE;
  DwmSetWindowAttribute(hwnd(window), kImmersiveDarkModeAttribute, &enable, sizeof enable);
}

// Qt's loop dispatches the thread's native messages too, so windows created directly through Win32
// are served by it. That is why quitting goes through QCoreApplication::exit.
int WindowsHostPlatform::runMessageLoop() { return QApplication::exec(); }

void WindowsHostPlatform::postQuitMessage(int exitCode) { QCoreApplication::exit(exitCode); }

LRESULT CALLBACK WindowsHostPlatform::ClassWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    auto* delegate = static_cast<NativeWindowDelegate*>(create->lpCreateParams);
    // Stored before the delegate is told, so that messages caused by its own calls already reach
    // it.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(delegate));
    EnableFullDpiSupportIfAvailable(window);
    if (delegate) delegate->OnNativeWindowCreated(NativeWindow{window});
    // Creation goes on only if this message returns TRUE, which the default procedure takes care
    // of along with setting the title.
    return DefWindowProcW(window, message, wparam, lparam);
  }
  // The user data is zero for messages that arrive before WM_NCCREATE and for windows created
  // without a delegate; both get default processing.
  if (auto* delegate = reinterpret_cast<NativeWindowDelegate*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
    return delegate->HandleMessage(NativeWindow{window}, sortMessage(message, wparam, lparam));
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

std::unique_ptr<HostPlatform> createHostPlatform() { return std::make_unique<WindowsHostPlatform>(); }

}  // namespace tallora::host
