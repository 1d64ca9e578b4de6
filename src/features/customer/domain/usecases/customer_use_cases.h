#pragma once

#include "features/customer/domain/repositories/customer_repository.h"
#include "features/customer/domain/usecases/customer_exceptions.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tallora {

// The customer operations. Each checks its arguments before any request and
// protects the final consumer; failures of the repository pass through.

class GetCustomersUseCase {
 public:
  explicit GetCustomersUseCase(std::shared_ptr<CustomerRepository> repository) : repository_(std::move(repository)) {}
  // A negative page or a size below 1 fails with an InvalidArgumentError; a
  // blank search is none, any other is sent trimmed.
  QCoro::Task<CustomerResult> call(int page, std::optional<QString> search, int size) const;

 private:
  std::shared_ptr<CustomerRepository> repository_;
};

class CreateCustomerUseCase {
 public:
  explicit CreateCustomerUseCase(std::shared_ptr<CustomerRepository> repository)
      : repository_(std::move(repository)) {}
  // Forwards without checks: the form and the assistant check the fields.
  QCoro::Task<Customer> call(CustomerCreateData data) const;

 private:
  std::shared_ptr<CustomerRepository> repository_;
};

class UpdateCustomerUseCase {
 public:
  explicit UpdateCustomerUseCase(std::shared_ptr<CustomerRepository> repository)
      : repository_(std::move(repository)) {}
  // `edited` is the customer as it was chosen; the final consumer is refused,
  // and so is data for another customer.
  QCoro::Task<Customer> call(Customer edited, CustomerUpdateData data) const;

 private:
  std::shared_ptr<CustomerRepository> repository_;
};

class DeleteCustomerUseCase {
 public:
  explicit DeleteCustomerUseCase(std::shared_ptr<CustomerRepository> repository)
      : repository_(std::move(repository)) {}
  // Reads the customer first and refuses the final consumer.
  QCoro::Task<> call(QString id) const;

 private:
  std::shared_ptr<CustomerRepository> repository_;
};

class LookupSriTaxpayerUseCase {
 public:
  explicit LookupSriTaxpayerUseCase(std::shared_ptr<CustomerRepository> repository)
      : repository_(std::move(repository)) {}
  // A blank RUC fails with SriRucRequiredException, one that is not exactly
  // 13 digits after trimming with SriRucInvalidException; nothing is sent then.
  QCoro::Task<SriTaxpayerLookup> call(QString ruc) const;

  static bool isRuc(const QString& text);

 private:
  std::shared_ptr<CustomerRepository> repository_;
};

}  // namespace tallora
