#pragma once

#include "core/providers/provider.h"
#include "features/customer/data/datasources/customer_remote_datasource.h"
#include "features/customer/domain/repositories/customer_repository.h"
#include "features/customer/domain/usecases/customer_use_cases.h"
#include "features/customer/presentation/notifiers/customers_notifier.h"

#include <memory>

namespace tallora {

extern const Provider<std::shared_ptr<CustomerRemoteDatasource>> customerRemoteDatasourceProvider;
extern const Provider<std::shared_ptr<CustomerRepository>> customerRepositoryProvider;
extern const Provider<std::shared_ptr<GetCustomersUseCase>> getCustomersUseCaseProvider;
extern const Provider<std::shared_ptr<CreateCustomerUseCase>> createCustomerUseCaseProvider;
extern const Provider<std::shared_ptr<UpdateCustomerUseCase>> updateCustomerUseCaseProvider;
extern const Provider<std::shared_ptr<DeleteCustomerUseCase>> deleteCustomerUseCaseProvider;
extern const Provider<std::shared_ptr<LookupSriTaxpayerUseCase>> lookupSriTaxpayerUseCaseProvider;

// The one customer list of the signed-in company, shared by the customers
// page, the customer form and the point of sale; dropped when the company
// changes or the user signs out, so no screen shows or selects the previous
// company's customers.
//   auto customers = container.read(customersProvider);
//   co_await customers->search(typedIdentification);
extern const Provider<std::shared_ptr<CustomersNotifier>> customersProvider;

}  // namespace tallora
