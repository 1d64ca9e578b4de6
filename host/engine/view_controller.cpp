#include "host/engine/view_controller.h"

namespace tallora::host {

ViewController::ViewController(int width, int height, const EngineProject& project)
    : view_(std::make_unique<View>(width, height)), engine_(Engine::create(project, view_->widget())) {
  if (!engine_) view_.reset();
}

ViewController::~ViewController() = default;

void ViewController::forceRedraw() {
  if (engine_) engine_->scheduleFrame();
}

std::optional<std::intptr_t> ViewController::HandleTopLevelWindowProc(NativeWindow, const WindowMessage&) {
  // The view gets its own input, focus and scale events from Qt; nothing of the top level is taken over.
  return std::nullopt;
}

}  // namespace tallora::host
