/*
 * Declares the customer repository that works over the remote datasource and gives callers
 * entities instead of models.
 */
#pragma once

#include "features/customer/data/datasources/customer_remote_datasource.h"
#include "features/customer/domain/repositories/customer_repository.h"

#include <memory>

namespace tallora {

// Holds no cache or other state besides the datasource, so each call goes to it anew.
class CustomerRepositoryImpl final : public CustomerRepository {
 public:
  explicit CustomerRepositoryImpl(std::shared_ptr<CustomerRemoteDatasource> datasource)
      : datasource_(std::move(datasource)) {}

  QCoro::Task<CustomerResult> getCustomers(int page, std::optional<QString> search, int size) override;
  QCoro::Task<Customer> getCustomer(QString id) override;
  QCoro::Task<Customer> createCustomer(CustomerCreateData data) override;
  QCoro::Task<Customer> updateCustomer(CustomerUpdateData data) override;
  QCoro::Task<> deleteCustomer(QString id) override;
  QCoro::Task<SriTaxpayerLookup> lookupSriTaxpayer(QString ruc) override;

 private:
  // Shared, so that a running call can hold its own copy.
  std::shared_ptr<CustomerRemoteDatasource> datasource_;
};

}  // namespace tallora
