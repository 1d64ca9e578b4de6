#pragma once

#include "core/async/wake_signal.h"
#include "core/providers/state_notifier.h"
#include "core/time/clock.h"
#include "features/customer/domain/usecases/customer_use_cases.h"
#include "features/customer/presentation/state/customers_state.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace tallora {

// The customer list of the company, shared by the customers page and the
// point of sale, with the creation, update and deletion of customers and the
// tax-authority lookup of the customer form.
//
// Loads run one at a time: a page load asked for while another runs is
// dropped. Searches are never lost: a search waits 350 ms for the typing to
// settle, runs after the load that is running when its delay ends, and its
// caller may await the rows of its text (or of a newer search that overtook
// it). Rows read for a search that is no longer the current one are dropped.
// Mutations run one at a time, each followed by a reload. No failure
// escapes: each becomes a Spanish message in the state.
class CustomersNotifier final : public StateNotifier<CustomersState> {
 public:
  struct UseCases {
    std::shared_ptr<GetCustomersUseCase> list;
    std::shared_ptr<CreateCustomerUseCase> create;
    std::shared_ptr<UpdateCustomerUseCase> update;
    std::shared_ptr<DeleteCustomerUseCase> remove;
    std::shared_ptr<LookupSriTaxpayerUseCase> lookup;
  };

  static constexpr int kPageSize = 25;
  static constexpr std::chrono::milliseconds kSearchDelay{350};

  CustomersNotifier(UseCases useCases, Clock& clock, QObject* parent = nullptr);
  ~CustomersNotifier() override;

  // Page 0 unless a first load runs or rows are already there.
  QCoro::Task<> loadInitial();
  QCoro::Task<> loadPage(int page, CustomerLoadMode mode = CustomerLoadMode::pageChange);
  QCoro::Task<> refresh();
  // Takes the trimmed text at once and reads page 0 for it after the delay.
  // Completes when rows for this text, or for a newer search, are shown (or
  // their load failed). The current text is not searched again unless its
  // rows were never shown.
  QCoro::Task<> search(QString query);
  QCoro::Task<> clearSearch();
  QCoro::Task<> nextPage();
  QCoro::Task<> previousPage();
  QCoro::Task<> firstPage();
  QCoro::Task<> lastPage();
  // The created customer, or none (refused, failed, or another change runs).
  QCoro::Task<std::optional<Customer>> createCustomer(CustomerCreateData data);
  QCoro::Task<std::optional<Customer>> updateCustomer(Customer edited, CustomerUpdateData data);
  // True once deleted. The final consumer among the rows is refused without a request.
  QCoro::Task<bool> deleteCustomer(QString id);
  QCoro::Task<std::optional<SriTaxpayerLookup>> lookupSriTaxpayer(QString ruc);
  void clearSriLookup();
  void clearFieldError(const QString& field);
  void clearMutationErrors();

  // The message people read for a failure.
  static QString messageOf(std::exception_ptr error);

 protected:
  void onDisposed() override;

 private:
  QCoro::Task<> _load(int page, CustomerLoadMode mode);
  // Page 0 of the current search now, or after the load that runs.
  void _runSearch();
  void _settleSearches(quint64 upTo);
  void _publish(const CustomersState::Patch& patch) { setState(state().copyWith(patch)); }

  UseCases useCases_;
  Clock& clock_;
  std::unique_ptr<TimerHandle> searchTimer_;
  bool searchDeferred_ = false;
  quint64 loadCounter_ = 0;
  quint64 searchSerial_ = 0;
  quint64 settledSearch_ = 0;
  // The search text the rows shown were read with; none before the first rows.
  std::optional<QString> shownSearch_;
  std::shared_ptr<WakeSignal> searchSettled_ = std::make_shared<WakeSignal>();
};

}  // namespace tallora
