#pragma once

#include "features/taxpayer/domain/entities/establishment.h"

#include <QCoroTask>

namespace tallora {

// The company's establishments, page by page. Failures pass through unchanged.
class EstablishmentRepository {
 public:
  virtual ~EstablishmentRepository() = default;
  virtual QCoro::Task<EstablishmentResult> getEstablishments(int page, int size) = 0;
};

}  // namespace tallora
