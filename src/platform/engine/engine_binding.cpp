#include "platform/engine/engine_binding.h"

#include "platform/errors/platform_error.h"

#include <QVBoxLayout>

namespace tallora {

EngineBinding::EngineBinding(QWidget* view, QString assetsPath, std::optional<WindowController> window,
                             MessageSender sender, std::function<void()> frameReady)
    : view_(view),
      assetsPath_(std::move(assetsPath)),
      window_(std::move(window)),
      sender_(std::move(sender)),
      frameReady_(std::move(frameReady)) {}

WindowController EngineBinding::currentWindowController() const {
  if (!window_) throw PlatformUnavailableError(QStringLiteral("El servicio de ventanas no está disponible."));
  return *window_;
}

void EngineBinding::setRootView(QWidget* root) {
  auto* layout = view_->layout();
  if (!layout) {
    layout = new QVBoxLayout(view_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
  }
  if (root_) {
    layout->removeWidget(root_);
    root_->deleteLater();
  }
  root_ = root;
  layout->addWidget(root);
  // Placed before it is shown, so its first frame already has the view's size.
  layout->activate();
  root->show();
  // The first frame is ready once the new root has been laid out: said now,
  // before a paint already due draws it.
  if (auto frameReady = std::exchange(frameReady_, {})) frameReady();
}

void EngineBinding::sendPlatformMessage(const QString& channel, const QByteArray& message, Reply reply) const {
  if (!sender_) {
    reply(std::nullopt);
    return;
  }
  sender_(channel, message, std::move(reply));
}

}  // namespace tallora
