#pragma once

#include "core/network/pending_result.h"
#include "core/providers/state_notifier.h"
#include "core/time/clock.h"
#include "features/taxpayer/domain/usecases/disconnect_taxpayer_use_case.h"
#include "features/taxpayer/domain/usecases/get_taxpayer_use_case.h"
#include "features/taxpayer/domain/usecases/switch_taxpayer_environment_use_case.h"
#include "features/taxpayer/domain/usecases/sync_taxpayer_use_case.h"
#include "features/taxpayer/domain/usecases/upload_taxpayer_logo_use_case.h"
#include "features/taxpayer/domain/usecases/upload_taxpayer_signature_use_case.h"
#include "features/taxpayer/domain/usecases/watch_taxpayer_config_use_case.h"
#include "features/taxpayer/presentation/state/taxpayer_state.h"

#include <QCoroTask>
#include <QPointer>

#include <chrono>
#include <memory>
#include <optional>

namespace tallora {

class ApiException;

// The app's one view of the signed-in company: loads it (asking the server to
// sync a company it does not know yet), follows its live configuration
// events, switches its environment with a timed reconciliation and uploads
// its signature and logo. Server failures never escape: each operation ends
// by publishing a state. Work still running when the company is replaced
// (`reset`) or the notifier is disposed publishes nothing.
class TaxpayerNotifier final : public StateNotifier<TaxpayerState> {
 public:
  // How long a switch waits for the server's confirming event before re-reading.
  static constexpr std::chrono::seconds kReconcileDelay{8};

  struct UseCases {
    std::shared_ptr<GetTaxpayerUseCase> getTaxpayer;
    std::shared_ptr<SyncTaxpayerUseCase> syncTaxpayer;
    std::shared_ptr<SwitchTaxpayerEnvironmentUseCase> switchEnvironment;
    std::shared_ptr<UploadTaxpayerSignatureUseCase> uploadSignature;
    std::shared_ptr<UploadTaxpayerLogoUseCase> uploadLogo;
    std::shared_ptr<WatchTaxpayerConfigUseCase> watchConfig;
    std::shared_ptr<DisconnectTaxpayerUseCase> disconnect;
  };

  explicit TaxpayerNotifier(UseCases useCases, Clock& clock = systemClock(), QObject* parent = nullptr);
  ~TaxpayerNotifier() override;

  // Loads the session's company once; an initialized notifier only follows a
  // new token (run `reset` first when the company changes). A call made while
  // a load runs waits for that load.
  QCoro::Task<> initialize(QString accessToken, QString tenantId);
  // Re-opens the live channel when the token changed or it is not open.
  QCoro::Task<> updateAccessToken(QString accessToken);
  // Between "TEST" and "PRODUCTION" ("PROD" counts as production).
  QCoro::Task<> switchEnvironment();
  QCoro::Task<> uploadSignature(QByteArray bytes, QString fileName, QString password, UploadProgress onProgress = {});
  QCoro::Task<> uploadLogo(QByteArray bytes, QString fileName, UploadProgress onProgress = {});
  // Back to the initial state with the live channel closed.
  QCoro::Task<> reset();

  // No error and a company loaded.
  bool hasValidTaxpayer() const { return !state().hasError() && state().taxpayer.has_value(); }

  static bool _isTaxpayerNotFound(const ApiException& exception);

 protected:
  void onDisposed() override;

 private:
  // Reads (and syncs when needed) the company; true when it loaded.
  QCoro::Task<bool> _load(QString token, QString tenant);
  void _watchConfiguration(const QString& accessToken, const Taxpayer& taxpayer);
  void _onConfigEvent(const TaxpayerConfigEvent& event);
  void _onWebSocketError();
  void _onWebSocketDone();
  QCoro::Task<> _reconcileEnvironment(QString target);
  void _releaseEnvironmentSwitch();
  void _cancelConfigSubscription();
  void _publish(const TaxpayerState::Patch& patch) { setState(state().copyWith(patch)); }
  // Awaits an upload already under way and publishes its outcome, unless a
  // reset or disposal came first.
  QCoro::Task<> _finishUpload(QCoro::Task<> upload);
  // Still the same company: not destroyed, disposed or reset since `generation`.
  // Static: after an await `this` may point at freed memory, so only the pointer is asked.
  static bool _current(const QPointer<TaxpayerNotifier>& self, quint64 generation) {
    return self && !self->isDisposed() && self->resetGeneration_ == generation;
  }

  UseCases useCases_;
  Clock& clock_;
  // Context of the connections to the live stream; deleting it unsubscribes.
  std::unique_ptr<QObject> configSubscription_;
  std::optional<QString> watchedAccessToken_;
  std::optional<QString> watchedRuc_;
  // The tenant id the loaded company was read with; re-reads use it too.
  std::optional<QString> tenantId_;
  // The load under way, shared by every `initialize` made meanwhile.
  PendingResult<bool> initializing_;
  bool environmentSwitchPending_ = false;
  std::optional<QString> pendingEnvironment_;
  std::unique_ptr<TimerHandle> reconcileTimer_;
  quint64 resetGeneration_ = 0;
};

}  // namespace tallora
