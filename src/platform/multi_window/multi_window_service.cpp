#include "platform/multi_window/multi_window_service.h"

namespace tallora {
namespace {

std::shared_ptr<MultiWindowService>& installed() {
  static std::shared_ptr<MultiWindowService> service;
  return service;
}

}  // namespace

MultiWindowService* MultiWindowService::instance() { return installed().get(); }

MultiWindowService& MultiWindowService::require() {
  if (!installed()) throw PlatformUnavailableError(QStringLiteral("El servicio de ventanas no está disponible."));
  return *installed();
}

void MultiWindowService::install(std::shared_ptr<MultiWindowService> service) { installed() = std::move(service); }

QCoro::Task<QVariant> WindowMethodChannel::invokeMethod(QString method, QVariant argument) const {
  // Not held while the call waits: the service keeps the call's answer queued,
  // so holding it would keep both alive when the process ends mid-call, and Qt
  // would then drop the unanswered call while its own queue is locked (a hang).
  // A service that goes away fails the call instead.
  const QString channel = name_;
  QVariant answer = co_await MultiWindowService::require().invokeMethod(channel, std::move(method), std::move(argument));
  co_return answer;
}

void WindowMethodChannel::setMethodCallHandler(QObject* owner, MultiWindowService::Handler handler) const {
  MultiWindowService::require().setHandler(name_, owner, std::move(handler));
}

void WindowMethodChannel::clearMethodCallHandler(const QObject* owner) const {
  if (auto* service = MultiWindowService::instance()) service->clearHandler(name_, owner);
}

}  // namespace tallora
