/*
 * Passes each customer operation to the remote datasource, waits for its model and returns the
 * entity made from it. Nothing is caught, so a datasource failure reaches whoever awaits the task.
 * Each coroutine first copies the shared pointer into a local, which keeps the datasource alive
 * while suspended even if the repository is destroyed.
 */
#include "features/customer/data/repositories/customer_repository_impl.h"

namespace tallora {

QCoro::Task<CustomerResult> CustomerRepositoryImpl::getCustomers(int page, std::optional<QString> search, int size) {
  const auto source = datasource_;
  const CustomerPageModel model = co_await source->getCustomers(page, std::move(search), size);
  co_return model.toEntity();
}

QCoro::Task<Customer> CustomerRepositoryImpl::getCustomer(QString id) {
  const auto source = datasource_;
  const CustomerModel model = co_await source->getCustomer(std::move(id));
  co_return model.toEntity();
}

QCoro::Task<Customer> CustomerRepositoryImpl::createCustomer(CustomerCreateData data) {
  const auto source = datasource_;
  const CustomerModel model = co_await source->createCustomer(CustomerRequest::fromCreate(data));
  co_return model.toEntity();
}

QCoro::Task<Customer> CustomerRepositoryImpl::updateCustomer(CustomerUpdateData data) {
  const auto source = datasource_;
  // The id goes as its own argument because the request built from `data` does not carry it.
  const CustomerModel model = co_await source->updateCustomer(data.customerId, CustomerRequest::fromUpdate(data));
  co_return model.toEntity();
}

QCoro::Task<> CustomerRepositoryImpl::deleteCustomer(QString id) {
  const auto source = datasource_;
  co_await source->deleteCustomer(std::move(id));
}

QCoro::Task<SriTaxpayerLookup> CustomerRepositoryImpl::lookupSriTaxpayer(QString ruc) {
  const auto source = datasource_;
  const SriTaxpayerLookupModel model = co_await source->lookupSriTaxpayer(std::move(ruc));
  co_return model.toEntity();
}

}  // namespace tallora
