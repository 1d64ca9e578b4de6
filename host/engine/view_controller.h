#pragma once

#include "host/engine/engine.h"
#include "host/engine/view.h"
#include "host/platform/host_platform.h"

#include <memory>
#include <optional>

namespace tallora::host {

class EngineProject;

// Creates the view and the engine that runs the app in it. When the engine
// cannot be created, neither is kept: engine() and view() are null.
class ViewController {
 public:
  // `width` and `height` are in physical pixels.
  ViewController(int width, int height, const EngineProject& project);
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;
  ~ViewController();

  Engine* engine() const { return engine_.get(); }
  View* view() const { return view_.get(); }

  void forceRedraw();

  // Offers a top-level window message to the view first; a result means it was handled.
  std::optional<std::intptr_t> HandleTopLevelWindowProc(NativeWindow window, const WindowMessage& message);

 private:
  // The engine goes before the view, so that nothing the app does while its
  // widgets are deleted reaches an engine half torn down.
  std::unique_ptr<View> view_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace tallora::host
