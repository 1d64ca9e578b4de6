#pragma once

#include "features/customer/domain/entities/customer.h"
#include "features/customer/domain/entities/sri_taxpayer_lookup.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace tallora {

// The customers of the signed-in company and the tax authority's register.
// Failures of the server or the network pass through unchanged.
class CustomerRepository {
 public:
  virtual ~CustomerRepository() = default;

  virtual QCoro::Task<CustomerResult> getCustomers(int page, std::optional<QString> search, int size) = 0;
  virtual QCoro::Task<Customer> getCustomer(QString id) = 0;
  virtual QCoro::Task<Customer> createCustomer(CustomerCreateData data) = 0;
  virtual QCoro::Task<Customer> updateCustomer(CustomerUpdateData data) = 0;
  virtual QCoro::Task<> deleteCustomer(QString id) = 0;
  virtual QCoro::Task<SriTaxpayerLookup> lookupSriTaxpayer(QString ruc) = 0;
};

}  // namespace tallora
