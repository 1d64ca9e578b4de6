/*
 * Keeps one company's taxpayer data current: it loads the taxpayer, asks the server to sync one it
 * does not know, and then applies the events of a live stream to the published state. An
 * environment switch stays pending until a matching event confirms it or, failing that, a delayed
 * read settles it. `reset` and disposal raise a generation counter, and operations that waited
 * compare it before they publish, so results of a former company are dropped. A loaded notifier
 * needs `reset` before it can take on another tenant.
 */
#include "features/taxpayer/presentation/notifiers/taxpayer_notifier.h"

#include "core/async/detached.h"
#include "core/async/settle.h"
#include "core/errors/app_errors.h"
#include "core/logging/debug_console.h"
#include "core/network/api_exception.h"
#include "core/network/user_message.h"

namespace tallora {
namespace {

void logTaxpayer(const QString& text) { debugLog(QStringLiteral("[Taxpayer] ") + text); }

QString normalized(const QString& text) { return text.trimmed().toUpper(); }

// A failure as the state keeps it: plain words for people, the status and the
// server's code for the flows that decide on them. The text form goes to the log.
TaxpayerState::Patch withFailure(TaxpayerState::Patch patch, std::exception_ptr failure) {
  // Without an ApiException the code becomes an empty string, which replaces the code of an
  // earlier failure instead of leaving it behind.
  const std::optional<ApiException> api = ApiException::from(failure);
  patch.errorMessage = userMessageOf(failure);
  patch.errorStatus = httpStatusOf(failure);
  patch.errorCode = api ? api->code() : QString();
  return patch;
}

}  // namespace

TaxpayerNotifier::TaxpayerNotifier(UseCases useCases, Clock& clock, QObject* parent)
    : StateNotifier<TaxpayerState>(TaxpayerState{}, parent), useCases_(std::move(useCases)), clock_(clock) {}

// Disposal starts here, while this class still exists; a virtual call made from the base
// destructor would no longer reach `onDisposed` below.
TaxpayerNotifier::~TaxpayerNotifier() { dispose(); }

// Decides whether a failed read leads to a sync. The server's code is enough, whatever its case or
// padding; otherwise both status 404 and the known phrase are required, so a 404 for some other
// reason is treated as an ordinary failure.
bool TaxpayerNotifier::_isTaxpayerNotFound(const ApiException& exception) {
  if (normalized(exception.code()) == QStringLiteral("TAXPAYER_NOT_FOUND")) return true;
  return exception.statusCode() == 404 &&
         exception.message().toUpper().contains(QStringLiteral("CONTRIBUYENTE NO ENCONTRADO"));
}

QCoro::Task<> TaxpayerNotifier::initialize(QString accessToken, QString tenantId) {
  const QString token = accessToken.trimmed();
  const QString tenant = tenantId.trimmed();
  if (token.isEmpty() || tenant.isEmpty() || isDisposed()) co_return;
  // With a taxpayer loaded, only the token is renewed and the tenant id is not compared. After a
  // failed load `isInitialized` is set but there is no taxpayer, so the next call loads again.
  if (state().isInitialized && state().taxpayer) {
    co_await updateAccessToken(token);
    co_return;
  }
  // A second caller waits for the read under way, so it judges the company
  // that read publishes, not the state before it.
  if (!initializing_ || initializing_.isDone()) initializing_ = PendingResult<bool>::start(_load(token, tenant));
  // The wait uses a local copy because `reset` may assign an empty handle to the member in the
  // meantime.
  const PendingResult<bool> running = initializing_;
  co_await running.wait();
}

// Reads the taxpayer, with one sync and a second read if the server does not know it, then
// publishes it and subscribes to its events. The result is true only when both the read and the
// subscription succeeded; a dropped result counts as false.
QCoro::Task<bool> TaxpayerNotifier::_load(QString token, QString tenant) {
  const QPointer<TaxpayerNotifier> self(this);
  // Taken before the first wait. If it is 3 here and `reset` makes it 4 during the read, the check
  // after the wait ends this load without publishing.
  const quint64 generation = resetGeneration_;
  _publish({.isLoading = true, .isSyncing = false, .clearError = true});

  std::optional<Taxpayer> taxpayer;
  std::exception_ptr failure = co_await settle(useCases_.getTaxpayer->call(tenant), taxpayer);
  // A reset or disposal meanwhile means another company (or none) owns the
  // state now: this result is dropped.
  if (!_current(self, generation)) co_return false;

  const std::optional<ApiException> apiError = ApiException::from(failure);
  if (apiError && _isTaxpayerNotFound(*apiError)) {
    logTaxpayer(QStringLiteral("El servidor no conoce el contribuyente; se sincroniza."));
    _publish({.isSyncing = true});
    // The "not found" failure has been dealt with by choosing to sync; from here on the variable
    // stands for the sync and the second read.
    failure = nullptr;
    try {
      co_await useCases_.syncTaxpayer->call();
    } catch (...) {
      failure = std::current_exception();
    }
    if (!_current(self, generation)) co_return false;
    _publish({.isSyncing = false});
    if (!failure) {
      try {
        // A second "not found" is not synced again but reported like other failures, so one load
        // asks for at most one sync.
        taxpayer = co_await useCases_.getTaxpayer->call(tenant);
      } catch (...) {
        failure = std::current_exception();
      }
      if (!_current(self, generation)) co_return false;
    }
  }

  if (!failure) {
    // The taxpayer is published before subscribing because `_onConfigEvent` ignores events while
    // the state has none. It also means that a failed subscription leaves the loaded data in place
    // and adds only the error. The tenant id is kept for the later read in
    // `_reconcileEnvironment`.
    tenantId_ = tenant;
    _publish({.isInitialized = true,
              .isLoading = false,
              .isSyncing = false,
              .taxpayer = *taxpayer,
              .clearError = true});
    try {
      _watchConfiguration(token, *taxpayer);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (failure) {
    logTaxpayer(QStringLiteral("No se pudo cargar el contribuyente: %1").arg(describeError(failure)));
    _publish(withFailure({.isInitialized = true, .isLoading = false, .isSyncing = false, .isConnected = false}, failure));
  }
  co_return !failure;
}

QCoro::Task<> TaxpayerNotifier::updateAccessToken(QString accessToken) {
  const QString token = accessToken.trimmed();
  if (isDisposed() || token.isEmpty() || !state().taxpayer) co_return;
  // Nothing to do when token, RUC and subscription are all unchanged. The last condition matters
  // after the stream has ended: the token may be the same, yet a new subscription is needed.
  if (token == watchedAccessToken_ && state().taxpayer->ruc.trimmed() == watchedRuc_ && configSubscription_) co_return;
  try {
    _watchConfiguration(token, *state().taxpayer);
  } catch (...) {
    _publish(withFailure({.isConnected = false}, std::current_exception()));
  }
}

void TaxpayerNotifier::_watchConfiguration(const QString& accessToken, const Taxpayer& taxpayer) {
  if (isDisposed()) return;
  const QString token = accessToken.trimmed();
  const QString ruc = taxpayer.ruc.trimmed();
  if (token.isEmpty() || ruc.isEmpty()) return;
  // Released before the new stream is requested. If that request throws, no subscription is held,
  // so the next `updateAccessToken` tries again even with the same token.
  _cancelConfigSubscription();

  TaxpayerConfigEventStream* stream = useCases_.watchConfig->call(token, ruc);
  watchedRuc_ = ruc;
  watchedAccessToken_ = token;
  // A bare object serves as receiver for the three connections below; Qt removes them when it is
  // destroyed, so this one pointer stands for the whole subscription.
  configSubscription_ = std::make_unique<QObject>();
  QObject* context = configSubscription_.get();
  connect(stream, &TaxpayerConfigEventStream::event, context,
          [this](const TaxpayerConfigEvent& event) { _onConfigEvent(event); });
  connect(stream, &TaxpayerConfigEventStream::error, context, [this] { _onWebSocketError(); });
  connect(stream, &TaxpayerConfigEventStream::done, context, [this] { _onWebSocketDone(); });
  // Raised on subscribing, without waiting for a first message. An error or the end of the stream
  // lowers it, and the next accepted event raises it again.
  _publish({.isConnected = true, .clearError = true});
}

void TaxpayerNotifier::_cancelConfigSubscription() {
  // Deferred: this may run inside one of the subscription's own slots.
  if (QObject* context = configSubscription_.release()) {
    QObject::disconnect(context);
    context->deleteLater();
  }
}

// Applies one server event to the loaded taxpayer, whatever its type. Events for another RUC are
// ignored, and fields the event does not carry keep their value.
void TaxpayerNotifier::_onConfigEvent(const TaxpayerConfigEvent& event) {
  if (isDisposed() || !state().taxpayer) return;
  if (event.ruc.trimmed() != state().taxpayer->ruc.trimmed()) return;
  const Taxpayer updated = state().taxpayer->copyWith({.environment = event.environment,
                                                       .configurate = event.configurate,
                                                       .hasLogo = event.hasLogo,
                                                       .hasSignature = event.hasSignature,
                                                       .logoUrl = event.logoUrl,
                                                       .remainingDocs = event.remainingDocs});
  // Only an environment event naming the awaited target ends the switch. With "PRODUCTION"
  // pending, " production " matches, while "TEST" or a missing environment does not and leaves the
  // timer running.
  const bool completesSwitch = event.isEnvironmentChanged() && environmentSwitchPending_ && pendingEnvironment_ &&
                               normalized(event.environment.value_or(QString())) == normalized(*pendingEnvironment_);
  if (completesSwitch) {
    reconcileTimer_.reset();
    environmentSwitchPending_ = false;
    pendingEnvironment_.reset();
  }
  TaxpayerState::Patch patch{.isConnected = true, .taxpayer = updated, .clearError = true};
  // Set only on completion; an event about the logo, for example, must not end the display of a
  // switch still under way.
  if (completesSwitch) patch.isSwitchingEnvironment = false;
  _publish(patch);
}

void TaxpayerNotifier::_onWebSocketError() {
  // The channel reconnects by itself; only the flag follows it.
  if (!isDisposed()) _publish({.isConnected = false});
}

void TaxpayerNotifier::_onWebSocketDone() {
  if (isDisposed()) return;
  // The stream is over: the next `updateAccessToken` must subscribe again.
  _cancelConfigSubscription();
  _publish({.isConnected = false});
}

// Starts a switch between the two environments: TEST leads to PRODUCTION, and PRODUCTION or PROD
// leads to TEST. The request itself carries no target; the one computed here is what the
// confirming event or the later read is compared with.
QCoro::Task<> TaxpayerNotifier::switchEnvironment() {
  if (isDisposed() || environmentSwitchPending_ || state().isSwitchingEnvironment) co_return;
  if (!state().taxpayer) {
    _publish({.errorMessage = QStringLiteral("No existe un contribuyente cargado para cambiar el ambiente.")});
    co_return;
  }
  const QString current = normalized(state().taxpayer->environment);
  QString target;
  if (current == QStringLiteral("TEST")) {
    target = QStringLiteral("PRODUCTION");
  } else if (current == QStringLiteral("PRODUCTION") || current == QStringLiteral("PROD")) {
    target = QStringLiteral("TEST");
  } else {
    _publish({.errorMessage = QStringLiteral("El ambiente actual \"") + current + QStringLiteral("\" no es válido.")});
    co_return;
  }

  // The pending marks are set before the request goes out, because the confirming event can arrive
  // ahead of the reply and is only recognised while they are set.
  environmentSwitchPending_ = true;
  pendingEnvironment_ = target;
  reconcileTimer_.reset();
  _publish({.isSwitchingEnvironment = true, .clearError = true});

  const QPointer<TaxpayerNotifier> self(this);
  const quint64 generation = resetGeneration_;
  // The environment in the reply is not used. Success here means that the request was accepted,
  // and confirmation is still awaited.
  const std::exception_ptr failure = co_await settle(useCases_.switchEnvironment->call());
  if (!_current(self, generation)) co_return;
  if (failure) {
    reconcileTimer_.reset();
    environmentSwitchPending_ = false;
    pendingEnvironment_.reset();
    logTaxpayer(QStringLiteral("No se pudo cambiar el ambiente: %1").arg(describeError(failure)));
    _publish(withFailure({.isSwitchingEnvironment = false}, failure));
    co_return;
  }
  // The confirming event may have come first; then there is nothing to wait for.
  if (!environmentSwitchPending_) co_return;
  // Fallback for a confirming event that does not come. `_onConfigEvent`, `reset` and disposal
  // drop the timer, so the read happens only while the switch is still open.
  reconcileTimer_ = clock_.startTimer(kReconcileDelay, [this, target] { runDetached(_reconcileEnvironment(target)); });
}

// Settles an unconfirmed switch with a single read. Whether that read confirms the target,
// contradicts it or fails, the switch is released at the end, so the user can try again.
QCoro::Task<> TaxpayerNotifier::_reconcileEnvironment(QString target) {
  if (isDisposed() || !environmentSwitchPending_) co_return;
  if (!state().taxpayer || !tenantId_) {
    _releaseEnvironmentSwitch();
    co_return;
  }
  const QPointer<TaxpayerNotifier> self(this);
  const quint64 generation = resetGeneration_;
  logTaxpayer(QStringLiteral("Sin confirmación del cambio de ambiente; se vuelve a leer el contribuyente."));
  std::optional<Taxpayer> fresh;
  try {
    fresh = co_await useCases_.getTaxpayer->call(*tenantId_);
  } catch (...) {
    logTaxpayer(QStringLiteral("No se pudo confirmar el ambiente: %1").arg(describeError(std::current_exception())));
  }
  if (!_current(self, generation)) co_return;
  if (fresh) {
    // What the server returned is shown even when it is not the expected environment; the mismatch
    // is then added as a message in a second step, after the old error has been cleared.
    _publish({.isSwitchingEnvironment = false, .taxpayer = *fresh, .clearError = true});
    if (normalized(fresh->environment) != target) {
      _publish({.errorMessage = QStringLiteral("El backend no confirmó el ambiente esperado ") + target + u'.'});
    }
  } else {
    _publish({.isSwitchingEnvironment = false, .errorMessage = QStringLiteral("No se pudo confirmar el cambio de ambiente.")});
  }
  _releaseEnvironmentSwitch();
}

void TaxpayerNotifier::_releaseEnvironmentSwitch() {
  reconcileTimer_.reset();
  environmentSwitchPending_ = false;
  pendingEnvironment_.reset();
  // Published only if the flag is still up; after `_reconcileEnvironment` has lowered it, this
  // adds no further state change.
  if (!isDisposed() && state().isSwitchingEnvironment) _publish({.isSwitchingEnvironment = false});
}

QCoro::Task<> TaxpayerNotifier::uploadSignature(QByteArray bytes, QString fileName, QString password,
                                                UploadProgress onProgress) {
  if (isDisposed()) co_return;
  const QString name = fileName.trimmed();
  const QString secret = password.trimmed();
  // The first failed check becomes a message in the state and nothing is sent. Testing here, ahead
  // of the use case's own checks, spares the caller an ArgumentError.
  std::optional<QString> refusal;
  if (bytes.isEmpty()) {
    refusal = QStringLiteral("La firma electrónica está vacía.");
  } else if (name.isEmpty()) {
    refusal = QStringLiteral("El nombre del archivo de firma es inválido.");
  } else if (!name.toLower().endsWith(QStringLiteral(".p12"))) {
    refusal = QStringLiteral("La firma electrónica debe ser un archivo PKCS#12 (.p12).");
  } else if (secret.isEmpty()) {
    refusal = QStringLiteral("Debes ingresar la contraseña de la firma electrónica.");
  }
  if (refusal) {
    _publish({.errorMessage = *refusal});
    co_return;
  }
  _publish({.isLoading = true, .clearError = true});
  // `hasSignature` follows with the server's configuration event.
  co_await _finishUpload(useCases_.uploadSignature->call(std::move(bytes), name, secret, std::move(onProgress)));
}

// Common end of both uploads: it waits for the task, then lowers `isLoading` and records the
// failure, if there is one. After a reset during the upload it leaves the state alone, since that
// state now belongs to a new session.
QCoro::Task<> TaxpayerNotifier::_finishUpload(QCoro::Task<> upload) {
  const QPointer<TaxpayerNotifier> self(this);
  const quint64 generation = resetGeneration_;
  const std::exception_ptr failure = co_await settle(std::move(upload));
  if (!_current(self, generation)) co_return;
  if (failure) {
    logTaxpayer(QStringLiteral("No se pudo cargar el archivo: %1").arg(describeError(failure)));
    _publish(withFailure({.isLoading = false}, failure));
  } else {
    _publish({.isLoading = false, .clearError = true});
  }
}

QCoro::Task<> TaxpayerNotifier::uploadLogo(QByteArray bytes, QString fileName, UploadProgress onProgress) {
  if (isDisposed()) co_return;
  const QString name = fileName.trimmed();
  const QString lower = name.toLower();
  std::optional<QString> refusal;
  if (bytes.isEmpty()) {
    refusal = QStringLiteral("El archivo del logo está vacío.");
  } else if (name.isEmpty()) {
    // This list is narrower than the use case's: a ".webp" name is refused here with a message.
    refusal = QStringLiteral("El nombre del archivo del logo es inválido.");
  } else if (!lower.endsWith(QStringLiteral(".png")) && !lower.endsWith(QStringLiteral(".jpg")) &&
             !lower.endsWith(QStringLiteral(".jpeg"))) {
    refusal = QStringLiteral("El logo debe ser una imagen PNG, JPG o JPEG.");
  }
  if (refusal) {
    _publish({.errorMessage = *refusal});
    co_return;
  }
  _publish({.isLoading = true, .clearError = true});
  // `hasLogo` and `logoUrl` follow with the server's configuration event.
  co_await _finishUpload(useCases_.uploadLogo->call(std::move(bytes), name, std::move(onProgress)));
}

// Returns the notifier to its initial state so that another company can be loaded. The local marks
// are cleared before the channel is closed, and the published state is replaced only after that
// attempt, whether it succeeded or not.
QCoro::Task<> TaxpayerNotifier::reset() {
  if (isDisposed()) co_return;
  // Raised ahead of the wait below, so a load, switch or upload that finishes while the channel
  // closes is already out of date.
  ++resetGeneration_;
  reconcileTimer_.reset();
  environmentSwitchPending_ = false;
  pendingEnvironment_.reset();
  initializing_ = {};
  watchedAccessToken_.reset();
  watchedRuc_.reset();
  tenantId_.reset();
  _cancelConfigSubscription();

  const QPointer<TaxpayerNotifier> self(this);
  try {
    co_await useCases_.disconnect->call();
  } catch (...) {
    logTaxpayer(QStringLiteral("No se pudo cerrar el canal de configuración: %1").arg(describeError(std::current_exception())));
  }
  // `self` is tested first because `isDisposed()` may only be called on an object that still
  // exists.
  if (!self || isDisposed()) co_return;
  setState(TaxpayerState{});
}

// Does the clearing of `reset` but publishes nothing and does not wait. The error handler captures
// nothing from the notifier, so it can still run after the object is gone.
void TaxpayerNotifier::onDisposed() {
  ++resetGeneration_;
  reconcileTimer_.reset();
  pendingEnvironment_.reset();
  environmentSwitchPending_ = false;
  watchedAccessToken_.reset();
  watchedRuc_.reset();
  tenantId_.reset();
  _cancelConfigSubscription();
  // The channel closes with the company it belonged to; nobody waits for it.
  runGuarded(useCases_.disconnect->call(), [](std::exception_ptr error) {
    logTaxpayer(QStringLiteral("No se pudo cerrar el canal de configuración: %1").arg(describeError(error)));
  });
}

}  // namespace tallora
