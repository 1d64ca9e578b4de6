#pragma once

#include "features/taxpayer/data/models/emission_point_model.h"

#include <QCoroTask>

#include <memory>

namespace tallora {

class HttpClient;

// The emission points of an establishment: list (a 204 reply is an empty last
// page), create and update. Arguments are checked before any request; a
// refusal ("success" false) is an ApiException carrying the reply's field
// errors, a body of the wrong shape a FormatException.
class EmissionPointRemoteDatasource {
 public:
  explicit EmissionPointRemoteDatasource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}
  virtual ~EmissionPointRemoteDatasource() = default;

  virtual QCoro::Task<EmissionPointPageModel> getEmissionPointsByEstablishment(QString establishmentId, int page,
                                                                               int size);
  virtual QCoro::Task<EmissionPointModel> createEmissionPoint(CreateEmissionPointRequest request);
  virtual QCoro::Task<EmissionPointModel> updateEmissionPoint(QString id, UpdateEmissionPointRequestModel request);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tallora
