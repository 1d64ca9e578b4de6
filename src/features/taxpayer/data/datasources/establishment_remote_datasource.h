#pragma once

#include "features/taxpayer/data/models/establishment_model.h"

#include <QCoroTask>

#include <memory>

namespace tallora {

class HttpClient;

// GET "/establishments" with "page" and "size". Request failures pass through
// as the shared client raises them; a body that is not the expected envelope
// is a FormatException, a refusal ("success" false) an ApiException.
class EstablishmentRemoteDatasource {
 public:
  explicit EstablishmentRemoteDatasource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}
  virtual ~EstablishmentRemoteDatasource() = default;

  virtual QCoro::Task<EstablishmentPageModel> getEstablishments(int page, int size);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tallora
