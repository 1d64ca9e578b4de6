/*
 * Stores each reported state before signalling it, so directly connected listeners calling
 * `state()` see the new value.
 */
#include "core/lifecycle/app_lifecycle.h"

namespace tallora {

void AppLifecycle::setState(Qt::ApplicationState state) {
  state_ = state;
  emit stateChanged(state);
}

const Provider<std::shared_ptr<AppLifecycle>> appLifecycleProvider{
    QStringLiteral("appLifecycleProvider"),
    [](Ref&) -> std::shared_ptr<AppLifecycle> { return std::make_shared<AppLifecycle>(); }};

}  // namespace tallora
