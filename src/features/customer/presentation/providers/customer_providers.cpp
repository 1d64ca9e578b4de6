/*
 * Wires the customer feature together, each object built from the ones its factory watches. The
 * API client feeds the remote datasource, that feeds the repository, the repository feeds the use
 * cases, and these make up the shared list notifier together with the clock. Other providers are
 * reached only inside the factory lambdas.
 */
#include "features/customer/presentation/providers/customer_providers.h"

#include "core/network/network_providers.h"
#include "core/providers/ref.h"
#include "core/time/clock_provider.h"
#include "features/customer/data/repositories/customer_repository_impl.h"

namespace tallora {
namespace {

// Works for a use case whose constructor takes just the repository. The factory names
// customerRepositoryProvider, defined further down, which is fine because the name is used when
// the lambda runs.
template <class UseCase>
Provider<std::shared_ptr<UseCase>> useCaseProvider(const char* name) {
  return Provider<std::shared_ptr<UseCase>>(QString::fromLatin1(name), [](Ref& ref) {
    return std::make_shared<UseCase>(ref.watch(customerRepositoryProvider));
  });
}

}  // namespace

const Provider<std::shared_ptr<CustomerRemoteDatasource>> customerRemoteDatasourceProvider{
    QStringLiteral("customerRemoteDatasourceProvider"),
    [](Ref& ref) { return std::make_shared<CustomerRemoteDatasource>(ref.watch(apiClientProvider)->client()); }};

const Provider<std::shared_ptr<CustomerRepository>> customerRepositoryProvider{
    QStringLiteral("customerRepositoryProvider"), [](Ref& ref) -> std::shared_ptr<CustomerRepository> {
      // The lambda spells out its return type so that it yields the repository interface, and
      // watchers never see the implementation class.
      return std::make_shared<CustomerRepositoryImpl>(ref.watch(customerRemoteDatasourceProvider));
    }};

const Provider<std::shared_ptr<GetCustomersUseCase>> getCustomersUseCaseProvider =
    useCaseProvider<GetCustomersUseCase>("getCustomersUseCaseProvider");
const Provider<std::shared_ptr<CreateCustomerUseCase>> createCustomerUseCaseProvider =
    useCaseProvider<CreateCustomerUseCase>("createCustomerUseCaseProvider");
const Provider<std::shared_ptr<UpdateCustomerUseCase>> updateCustomerUseCaseProvider =
    useCaseProvider<UpdateCustomerUseCase>("updateCustomerUseCaseProvider");
const Provider<std::shared_ptr<DeleteCustomerUseCase>> deleteCustomerUseCaseProvider =
    useCaseProvider<DeleteCustomerUseCase>("deleteCustomerUseCaseProvider");
const Provider<std::shared_ptr<LookupSriTaxpayerUseCase>> lookupSriTaxpayerUseCaseProvider =
    useCaseProvider<LookupSriTaxpayerUseCase>("lookupSriTaxpayerUseCaseProvider");

// This is the one provider here marked tenantScoped; the use cases, repository and datasource
// below it carry no such option.
const Provider<std::shared_ptr<CustomersNotifier>> customersProvider{
    QStringLiteral("customersProvider"),
    [](Ref& ref) {
      CustomersNotifier::UseCases useCases{ref.watch(getCustomersUseCaseProvider),
                                           ref.watch(createCustomerUseCaseProvider),
                                           ref.watch(updateCustomerUseCaseProvider),
                                           ref.watch(deleteCustomerUseCaseProvider),
                                           ref.watch(lookupSriTaxpayerUseCaseProvider)};
      return std::make_shared<CustomersNotifier>(std::move(useCases), *ref.watch(clockProvider));
    },
    ProviderOptions{.tenantScoped = true}};

}  // namespace tallora
