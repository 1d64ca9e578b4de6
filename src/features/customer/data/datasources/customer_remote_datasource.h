#pragma once

#include "features/customer/data/models/customer_model.h"
#include "features/customer/data/models/sri_taxpayer_lookup_model.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tallora {

class HttpClient;

// The customer endpoints and the tax authority's lookup over the shared
// ApiClient's HTTP client. Customer replies carry their envelope in "body";
// the lookup's is the reply itself. An envelope whose "success" is false is
// the server's refusal (ApiException with its message and field errors), also
// when it carries data; one without data fails with a FormatException.
// Failures of the client itself pass unchanged. Ids and the RUC are trimmed
// and sent as one percent-encoded path segment; a blank one fails with an
// InvalidArgumentError before any request.
class CustomerRemoteDatasource {
 public:
  explicit CustomerRemoteDatasource(std::shared_ptr<HttpClient> client);

  // GET "/customers" with "page", "size" and, when not blank, the trimmed "search".
  QCoro::Task<CustomerPageModel> getCustomers(int page, std::optional<QString> search, int size);
  QCoro::Task<CustomerModel> getCustomer(QString id);
  QCoro::Task<CustomerModel> createCustomer(CreateCustomerRequest request);
  QCoro::Task<CustomerModel> updateCustomer(QString id, UpdateCustomerRequest request);
  // Reads no data; a refusal in a 2xx envelope still fails.
  QCoro::Task<> deleteCustomer(QString id);
  // POST "/sri/consulta/contribuyente/{ruc}" with no body.
  QCoro::Task<SriTaxpayerLookupModel> lookupSriTaxpayer(QString ruc);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tallora
