/*
 * Receives calls from another window over a named channel and turns them into the state the
 * customer display shows. build() installs the handler; from then on a call enters _handle, which
 * logs it and passes it to updateFromJson or reset, and both publish a whole state rather than a
 * change to the last one. registered_ ties the install to the release in _dispose. A snapshot that
 * cannot be read is logged and dropped, while an unknown method raises back into the channel.
 */
#include "features/pos/presentation/notifiers/pos_customer_display_notifier.h"

#include "core/errors/app_errors.h"
#include "core/logging/debug_console.h"
#include "features/pos/application/pos_customer_display_presenter.h"
#include "platform/multi_window/multi_window_service.h"

#include <QPointer>

#include <exception>

namespace tallora {
namespace {

const QString kCustomerDisplayTag = QStringLiteral("[CUSTOMER DISPLAY] ");

}  // namespace

PosCustomerDisplayNotifier::PosCustomerDisplayNotifier(QObject* parent)
    : StateNotifier<PosCustomerDisplayState>(PosCustomerDisplayState::initial(), parent) {}

void PosCustomerDisplayNotifier::build() { _initialize(); }

void PosCustomerDisplayNotifier::_initialize() {
  // The flag goes up before the attempt and comes down again in _registerMethodHandler's catch, so
  // a repeated build() does nothing after a success and tries again after a failure.
  if (registered_) return;
  registered_ = true;
  debugLog(kCustomerDisplayTag + QStringLiteral("Registrando el canal de ventana ") + PosCustomerDisplayPresenter::kChannel);
  _registerMethodHandler();
}

void PosCustomerDisplayNotifier::_registerMethodHandler() {
  // The channel may still hold the handler once this object is destroyed. The QPointer is null by
  // then, so the call ends in a channel error instead of reaching freed memory.
  const QPointer<PosCustomerDisplayNotifier> self(this);
  try {
    const WindowMethodChannel channel(PosCustomerDisplayPresenter::kChannel);
    channel.setMethodCallHandler(this, [self](const QString& method, const QVariant& argument) -> QVariant {
      if (!self) {
        throw WindowChannelError(WindowChannelError::kNoHandler, QStringLiteral("La pantalla del cliente se cerró."));
      }
      return self->_handle(method, argument);
    });
    debugLog(kCustomerDisplayTag + QStringLiteral("Canal de ventana ") + PosCustomerDisplayPresenter::kChannel +
             QStringLiteral(" registrado"));
  } catch (...) {
    // Lowered so that _dispose does not release a handler that was not installed.
    registered_ = false;
    debugLog(kCustomerDisplayTag + QStringLiteral("Error registrando el canal de ventana ") + PosCustomerDisplayPresenter::kChannel +
             QStringLiteral(": ") + describeError(std::current_exception()));
  }
}

void PosCustomerDisplayNotifier::_dispose() {
  if (!registered_) return;
  registered_ = false;
  debugLog(kCustomerDisplayTag + QStringLiteral("Liberando el canal de ventana ") + PosCustomerDisplayPresenter::kChannel);
  // A failed release is logged and goes no further, so it cannot interrupt the disposal that
  // called this.
  try {
    WindowMethodChannel(PosCustomerDisplayPresenter::kChannel).clearMethodCallHandler(this);
  } catch (...) {
    debugLog(kCustomerDisplayTag + QStringLiteral("Error liberando el canal de ventana ") + PosCustomerDisplayPresenter::kChannel +
             QStringLiteral(": ") + describeError(std::current_exception()));
  }
}

QVariant PosCustomerDisplayNotifier::_handle(const QString& method, const QVariant& argument) {
  debugLog(kCustomerDisplayTag + QStringLiteral("Mensaje recibido: ") + method);
  if (method == QStringLiteral("update")) {
    const std::optional<QVariantMap> json = _toMap(argument);
    if (!json) {
      debugLog(kCustomerDisplayTag + QStringLiteral("Snapshot inválido."));
      return false;
    }
    // Only counts, amounts and flags: the customer's data stays out of the log.
    debugLog(kCustomerDisplayTag + QStringLiteral("Snapshot recibido items=") + QString::number(_itemCount(*json)) +
             QStringLiteral(" total=") + posDisplayRawText(json->value(QStringLiteral("total"))) +
             QStringLiteral(" hasQuote=") + posDisplayRawText(json->value(QStringLiteral("hasQuote"))) +
             QStringLiteral(" isQuoting=") + posDisplayRawText(json->value(QStringLiteral("isQuoting"))) +
             QStringLiteral(" isProcessing=") + posDisplayRawText(json->value(QStringLiteral("isProcessing"))));
    updateFromJson(*json);
    // The answer is true even when updateFromJson could not read the map: it tells the sender that
    // a map arrived, not that the display changed.
    return true;
  }
  if (method == QStringLiteral("reset")) {
    debugLog(kCustomerDisplayTag + QStringLiteral("Reset recibido."));
    reset();
    return true;
  }
  debugLog(kCustomerDisplayTag + QStringLiteral("Método desconocido: ") + method);
  throw WindowChannelError(WindowChannelError::kNotImplemented,
                           QStringLiteral("Método no soportado por Customer Display: ") + method);
}

void PosCustomerDisplayNotifier::updateFromJson(const QVariantMap& json) {
  try {
    // Built completely before setState, so an exception from fromJson leaves the published state
    // untouched. The line count is taken before the move, because `next` must not be read after
    // it.
    PosCustomerDisplayState next = PosCustomerDisplayState::fromJson(json);
    const qsizetype lines = next.items.size();
    setState(std::move(next));
    debugLog(kCustomerDisplayTag + QStringLiteral("Estado actualizado items=") + QString::number(lines));
  } catch (...) {
    debugLog(kCustomerDisplayTag + QStringLiteral("Error procesando snapshot: ") + describeError(std::current_exception()));
  }
}

void PosCustomerDisplayNotifier::reset() {
  setState(PosCustomerDisplayState::initial());
  debugLog(kCustomerDisplayTag + QStringLiteral("Estado restablecido."));
}

// Checks the exact type instead of calling toMap() at once, which gives an empty map for a value
// it cannot convert: an empty snapshot and a wrong argument would look the same.
std::optional<QVariantMap> PosCustomerDisplayNotifier::_toMap(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::QVariantMap:
      return value.toMap();
    case QMetaType::QVariantHash: {
      QVariantMap map;
      const QVariantHash hash = value.toHash();
      for (auto it = hash.cbegin(); it != hash.cend(); ++it) map.insert(it.key(), it.value());
      return map;
    }
    default:
      return std::nullopt;
  }
}

// For the log: a missing "items", or one of another type, counts as 0 and does not stop the
// snapshot from being applied.
int PosCustomerDisplayNotifier::_itemCount(const QVariantMap& json) {
  const QVariant items = json.value(QStringLiteral("items"));
  return items.metaType().id() == QMetaType::QVariantList ? static_cast<int>(items.toList().size()) : 0;
}

}  // namespace tallora
