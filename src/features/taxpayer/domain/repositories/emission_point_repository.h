#pragma once

#include "features/taxpayer/domain/entities/emission_point.h"

#include <QCoroTask>

namespace tallora {

// The emission points of an establishment. Failures pass through unchanged.
class EmissionPointRepository {
 public:
  virtual ~EmissionPointRepository() = default;
  virtual QCoro::Task<EmissionPointResult> getEmissionPointsByEstablishment(QString establishmentId, int page,
                                                                            int size) = 0;
  virtual QCoro::Task<EmissionPoint> createEmissionPoint(CreateEmissionPoint point) = 0;
  // A blank id is refused with an ArgumentError before anything is sent.
  virtual QCoro::Task<EmissionPoint> updateEmissionPoint(UpdateEmissionPoint point, QString emissionPointId) = 0;
};

}  // namespace tallora
