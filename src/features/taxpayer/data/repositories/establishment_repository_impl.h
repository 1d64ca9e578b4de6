/*
 * Declares the establishment repository, a thin layer that turns the remote datasource's page
 * models into domain results.
 */
#pragma once

#include "features/taxpayer/data/datasources/establishment_remote_datasource.h"
#include "features/taxpayer/domain/repositories/establishment_repository.h"

#include <memory>

namespace tallora {

class EstablishmentRepositoryImpl final : public EstablishmentRepository {
 public:
  explicit EstablishmentRepositoryImpl(std::shared_ptr<EstablishmentRemoteDatasource> remote)
      : remote_(std::move(remote)) {}

  QCoro::Task<EstablishmentResult> getEstablishments(int page, int size) override;

 private:
  // Shared so that a suspended call can keep the datasource alive by itself.
  std::shared_ptr<EstablishmentRemoteDatasource> remote_;
};

}  // namespace tallora
