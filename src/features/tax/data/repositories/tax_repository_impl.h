/*
 * Declares the repository that serves the domain's tax operations from the remote datasource.
 */
#pragma once

#include "features/tax/data/datasources/tax_remote_datasource.h"
#include "features/tax/domain/repositories/tax_repository.h"

#include <memory>

namespace tallora {

class TaxRepositoryImpl final : public TaxRepository {
 public:
  explicit TaxRepositoryImpl(std::shared_ptr<TaxRemoteDatasource> remote) : remote_(std::move(remote)) {}

  QCoro::Task<QList<Tax>> getTaxesByType(TaxType type) override;
  QCoro::Task<Tax> createTax(CreateTax tax) override;
  QCoro::Task<Tax> updateTax(UpdateTax tax, QString taxId) override;

 private:
  // Shared ownership lets each running call hold its own reference until it finishes.
  std::shared_ptr<TaxRemoteDatasource> remote_;
};

}  // namespace tallora
