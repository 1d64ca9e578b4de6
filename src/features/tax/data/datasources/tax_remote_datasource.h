#pragma once

#include "features/tax/data/models/tax_model.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace tallora {

class HttpClient;

// The three tax endpoints over the shared ApiClient. Replies are read
// strictly with the Spanish FormatExceptions of each call; an envelope whose
// "success" is not true fails with ApiException (code, message, HTTP status,
// field errors). Error statuses reach the caller as the client's
// HttpTransportError, not unwrapped.
class TaxRemoteDatasource {
 public:
  explicit TaxRemoteDatasource(std::shared_ptr<HttpClient> client);

  // GET "/taxes/type/" + the type's API text.
  QCoro::Task<QList<TaxModel>> getTaxesByType(TaxType type);
  // POST "/taxes".
  QCoro::Task<TaxModel> createTax(CreateTaxRequest request);
  // PUT "/taxes/" + the trimmed id; an ArgumentError before any request for a blank id.
  QCoro::Task<TaxModel> updateTax(UpdateTaxRequest request, QString taxId);

 private:
  std::shared_ptr<HttpClient> client_;
};

// The tax id trimmed; an InvalidArgumentError for "taxId" when nothing is left.
QString requireTaxId(const QString& taxId);

}  // namespace tallora
