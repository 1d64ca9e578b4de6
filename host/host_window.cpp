/*
 * Builds the window's content and keeps the window hidden until the app has a frame to show.
 * OnCreate makes the view and engine, registers the channels and sets the callbacks that show the
 * window or end the program. HandleMessage offers messages to the view controller before the base
 * class.
 */
#include "host/host_window.h"

#include "host/first_frame_probe.h"
#include "host/printer/pos_printer_channel.h"
#include "host/register_platform_plugins.h"

#include <QPointer>

namespace tallora::host {

HostWindow::HostWindow(HostPlatform& platform, EngineProject project)
    : Win32Window(platform), project_(std::move(project)) {}

HostWindow::~HostWindow() { viewController_.reset(); }

bool HostWindow::OnCreate() {
  if (!Win32Window::OnCreate()) return false;

  const QRect frame = ClientArea();
  viewController_ = std::make_unique<ViewController>(frame.width(), frame.height(), project_);
  Engine* engine = viewController_->engine();
  View* view = viewController_->view();
  // The controller keeps neither when the engine could not be created.
  if (!engine || !view) return false;

  // The app's entry point waits for the next event loop turn, so its first messages already find
  // these handlers.
  RegisterPlatformPlugins(*engine);
  RegisterPosPrinterChannel(engine->messenger());
  AttachContentWindow(platform().nativeWindowOf(view->widget()));

  engine->setNextFrameCallback([this, content = QPointer<QWidget>(view->widget())] {
    reportFirstContentFrame(content);
    ShowNormal();
  });
  // An app that refuses to start would leave the window unseen forever: end the program with 1.
  engine->setStartFailedCallback([this](int) { platform().postQuitMessage(1); });
  // No frame exists yet, so this only asks for a repaint; the callback waits for the app's own
  // report.
  viewController_->forceRedraw();
  return true;
}

void HostWindow::OnTeardown() { viewController_.reset(); }

std::intptr_t HostWindow::HandleMessage(NativeWindow window, const WindowMessage& message) {
  // Messages can also arrive while no controller exists, before creation or after teardown.
  if (viewController_) {
    if (const auto result = viewController_->HandleTopLevelWindowProc(window, message)) return *result;
  }
  if (message.kind == WindowMessageKind::fontChange && viewController_ && viewController_->engine()) {
    viewController_->engine()->reloadSystemFonts();
  }
  return Win32Window::HandleMessage(window, message);
}

}  // namespace tallora::host
