#pragma once

#include "host/engine/engine_project.h"
#include "host/engine/view_controller.h"
#include "host/win32_window.h"

#include <memory>

namespace tallora::host {

// The main window: runs the app in a view that fills its client area, with
// the platform plugins and the printer channel, and shows itself once the
// app has produced its first frame.
class HostWindow : public Win32Window {
 public:
  HostWindow(HostPlatform& platform, EngineProject project);
  ~HostWindow() override;

  ViewController* viewController() const { return viewController_.get(); }

 protected:
  bool OnCreate() override;
  void OnTeardown() override;
  std::intptr_t HandleMessage(NativeWindow window, const WindowMessage& message) override;

 private:
  EngineProject project_;
  std::unique_ptr<ViewController> viewController_;
};

}  // namespace tallora::host
