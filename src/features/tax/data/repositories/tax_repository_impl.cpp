/*
 * Adapts the remote datasource to the domain's repository: entities go in, models come back and
 * are converted after the await.
 */
#include "features/tax/data/repositories/tax_repository_impl.h"

namespace tallora {

QCoro::Task<QList<Tax>> TaxRepositoryImpl::getTaxesByType(TaxType type) {
  // This local copy keeps the datasource alive while the coroutine is suspended, even if the
  // repository is destroyed meanwhile.
  const std::shared_ptr<TaxRemoteDatasource> remote = remote_;
  const QList<TaxModel> models = co_await remote->getTaxesByType(type);
  QList<Tax> taxes;
  for (const TaxModel& model : models) taxes << model.toEntity();
  co_return taxes;
}

QCoro::Task<Tax> TaxRepositoryImpl::createTax(CreateTax tax) {
  const std::shared_ptr<TaxRemoteDatasource> remote = remote_;
  CreateTaxRequest request = CreateTaxRequest::from(tax);
  const TaxModel model = co_await remote->createTax(std::move(request));
  co_return model.toEntity();
}

QCoro::Task<Tax> TaxRepositoryImpl::updateTax(UpdateTax tax, QString taxId) {
  // Refuses a blank id before the request is even built.
  const QString id = requireTaxId(taxId);
  const std::shared_ptr<TaxRemoteDatasource> remote = remote_;
  UpdateTaxRequest request = UpdateTaxRequest::from(tax);
  const TaxModel model = co_await remote->updateTax(std::move(request), id);
  co_return model.toEntity();
}

}  // namespace tallora
