/*
 * Declares the emission point repository that works over a shared remote datasource. Its
 * coroutines take their arguments by value, because reference parameters could dangle once a call
 * is suspended.
 */
#pragma once

#include "features/taxpayer/data/datasources/emission_point_remote_datasource.h"
#include "features/taxpayer/domain/repositories/emission_point_repository.h"

#include <memory>

namespace tallora {

class EmissionPointRepositoryImpl final : public EmissionPointRepository {
 public:
  explicit EmissionPointRepositoryImpl(std::shared_ptr<EmissionPointRemoteDatasource> remote)
      : remote_(std::move(remote)) {}

  QCoro::Task<EmissionPointResult> getEmissionPointsByEstablishment(QString establishmentId, int page,
                                                                    int size) override;
  QCoro::Task<EmissionPoint> createEmissionPoint(CreateEmissionPoint point) override;
  QCoro::Task<EmissionPoint> updateEmissionPoint(UpdateEmissionPoint point, QString emissionPointId) override;

 private:
  // Shared ownership lets each call hold its own copy across an await, so a running request can
  // outlive the repository.
  std::shared_ptr<EmissionPointRemoteDatasource> remote_;
};

}  // namespace tallora
