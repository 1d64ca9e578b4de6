/*
 * Opens the live configuration stream for a trimmed RUC and token. This is a plain function, not a
 * coroutine, so a refusal is thrown directly at the call and not through a task.
 */
#include "features/taxpayer/domain/usecases/watch_taxpayer_config_use_case.h"

#include "core/errors/app_errors.h"

namespace tallora {

TaxpayerConfigEventStream* WatchTaxpayerConfigUseCase::call(const QString& accessToken, const QString& ruc) {
  const QString trimmedRuc = ruc.trimmed();
  const QString trimmedToken = accessToken.trimmed();
  if (trimmedRuc.isEmpty()) throw ArgumentError(QStringLiteral("El RUC no puede estar vacío."));
  if (trimmedToken.isEmpty()) throw ArgumentError(QStringLiteral("El AccessToken no puede estar vacío."));
  return repository_->watchConfig(trimmedToken, trimmedRuc);
}

}  // namespace tallora
