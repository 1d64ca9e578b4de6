/*
 * Stands between callers and the customer repository: arguments are checked and normalised where a
 * rule exists, then the call is handed on and its result or failure comes back. A refusal thrown
 * in one of these coroutines is kept in its task and reaches the caller when the task is awaited.
 * Each call copies the shared repository pointer into its own frame before awaiting, so the
 * repository stays alive even if the use case is destroyed meanwhile.
 */
#include "features/customer/domain/usecases/customer_use_cases.h"

#include "core/errors/invalid_argument_error.h"

#include <QRegularExpression>

namespace tallora {

QCoro::Task<CustomerResult> GetCustomersUseCase::call(int page, std::optional<QString> search, int size) const {
  if (page < 0) {
    throw InvalidArgumentError(QStringLiteral("page"), page, QStringLiteral("La página no puede ser negativa."));
  }
  if (size <= 0) {
    throw InvalidArgumentError(QStringLiteral("size"), size,
                               QStringLiteral("El tamaño de página debe ser mayor que cero."));
  }
  std::optional<QString> text;
  if (search && !search->trimmed().isEmpty()) text = search->trimmed();
  const std::shared_ptr<CustomerRepository> repository = repository_;
  co_return co_await repository->getCustomers(page, text, size);
}

QCoro::Task<Customer> CreateCustomerUseCase::call(CustomerCreateData data) const {
  const std::shared_ptr<CustomerRepository> repository = repository_;
  co_return co_await repository->createCustomer(std::move(data));
}

QCoro::Task<Customer> UpdateCustomerUseCase::call(Customer edited, CustomerUpdateData data) const {
  // Ids are compared trimmed, so " 7 " matches "7", while data is forwarded as it came. The final
  // consumer is refused before the id in data is looked at.
  const QString editedId = edited.id.trimmed();
  if (editedId.isEmpty()) throw CustomerUpdateIdRequiredException();
  if (edited.isFinalConsumer()) throw CustomerUpdateNotAllowedException();
  if (data.customerId.trimmed().isEmpty()) throw CustomerUpdateIdRequiredException();
  if (data.customerId.trimmed() != editedId) throw CustomerUpdateIdMismatchException();
  const std::shared_ptr<CustomerRepository> repository = repository_;
  co_return co_await repository->updateCustomer(std::move(data));
}

QCoro::Task<> DeleteCustomerUseCase::call(QString id) const {
  const QString trimmed = id.trimmed();
  if (trimmed.isEmpty()) throw CustomerDeleteIdRequiredException();
  const std::shared_ptr<CustomerRepository> repository = repository_;
  // The id alone does not tell whether this is the final consumer. If this read fails, the
  // exception leaves here and nothing is deleted.
  const Customer customer = co_await repository->getCustomer(trimmed);
  if (customer.isFinalConsumer()) throw CustomerDeleteNotAllowedException();
  co_await repository->deleteCustomer(trimmed);
}

bool LookupSriTaxpayerUseCase::isRuc(const QString& text) {
  // The anchors make the whole text count, so 12 or 14 digits fail. The pattern is built once, on
  // first use.
  static const QRegularExpression digits(QStringLiteral("^[0-9]{13}$"));
  return digits.match(text).hasMatch();
}

QCoro::Task<SriTaxpayerLookup> LookupSriTaxpayerUseCase::call(QString ruc) const {
  const QString trimmed = ruc.trimmed();
  if (trimmed.isEmpty()) throw SriRucRequiredException();
  if (!isRuc(trimmed)) throw SriRucInvalidException();
  const std::shared_ptr<CustomerRepository> repository = repository_;
  co_return co_await repository->lookupSriTaxpayer(trimmed);
}

}  // namespace tallora
