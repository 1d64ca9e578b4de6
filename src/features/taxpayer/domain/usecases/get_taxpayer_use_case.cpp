/*
 * Reads a taxpayer by tenant id, trimming the id first so that a blank one fails before the
 * repository is called.
 */
#include "features/taxpayer/domain/usecases/get_taxpayer_use_case.h"

#include "core/errors/app_errors.h"

namespace tallora {

QCoro::Task<Taxpayer> GetTaxpayerUseCase::call(QString tenantId) {
  const QString trimmed = tenantId.trimmed();
  if (trimmed.isEmpty()) throw ArgumentError(QStringLiteral("El TenantId no puede estar vacío."));
  co_return co_await repository_->getTaxpayer(trimmed);
}

}  // namespace tallora
