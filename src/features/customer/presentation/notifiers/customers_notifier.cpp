/*
 * Holds the state of the customer list and changes it through patches: a public call checks its
 * guards, publishes a busy flag, awaits a use case through settle, and publishes the rows or a
 * message. Page loads, searches and the reloads after a mutation meet in _load, which reads the
 * current search text from the state. Searches are numbered by searchSerial_, and settledSearch_
 * tells up to which number they are answered; callers wait on searchSettled_ until their number is
 * reached. Since the notifier can vanish during an await, the coroutines that touch it afterwards
 * keep a QPointer to it and shared pointers to what they still need.
 */
#include "features/customer/presentation/notifiers/customers_notifier.h"

#include "core/async/detached.h"
#include "core/async/settle.h"
#include "core/network/api_exception.h"
#include "core/network/user_message.h"

#include <QPointer>

namespace tallora {
namespace {

// Sets exactly one flag to true and the other two to false, so a patch also clears what an earlier
// mode left. Page changes, searches and reloads after a mutation share isChangingPage.
CustomersState::Patch loadFlags(CustomerLoadMode mode) {
  return {.isLoading = mode == CustomerLoadMode::initial,
          .isRefreshing = mode == CustomerLoadMode::refresh,
          .isChangingPage = mode != CustomerLoadMode::initial && mode != CustomerLoadMode::refresh};
}

}  // namespace

CustomersNotifier::CustomersNotifier(UseCases useCases, Clock& clock, QObject* parent)
    : StateNotifier<CustomersState>(CustomersState{}, parent), useCases_(std::move(useCases)), clock_(clock) {}

CustomersNotifier::~CustomersNotifier() {
  searchTimer_.reset();
  // The counters are levelled before the wake because a waiter's QPointer is cleared only later,
  // by the QObject destructor. A waiter that resumes now finds its number settled and leaves its
  // loop.
  settledSearch_ = searchSerial_;
  searchSettled_->wake();
}

void CustomersNotifier::onDisposed() {
  searchTimer_.reset();
  searchDeferred_ = false;
  settledSearch_ = searchSerial_;
  searchSettled_->wake();
}

QString CustomersNotifier::messageOf(std::exception_ptr error) {
  // The server's own message wins; the general text is the fallback for other failures.
  if (const auto api = ApiException::from(error)) return api->message();
  return userMessageOr(error, QStringLiteral("Ocurrió un error inesperado."));
}

QCoro::Task<> CustomersNotifier::loadInitial() {
  // Rows already in the state, perhaps loaded for another screen, are kept and not read again.
  if (isDisposed() || state().isLoading || !state().customers.isEmpty()) co_return;
  co_await loadPage(0, CustomerLoadMode::initial);
}

QCoro::Task<> CustomersNotifier::loadPage(int page, CustomerLoadMode mode) {
  if (isDisposed() || page < 0 || state().isLoadInProgress()) co_return;
  co_await _load(page, mode);
}

QCoro::Task<> CustomersNotifier::refresh() {
  if (isDisposed() || state().isLoadInProgress()) co_return;
  co_await _load(state().page, CustomerLoadMode::refresh);
}

QCoro::Task<> CustomersNotifier::_load(int page, CustomerLoadMode mode) {
  // The number identifies this load. If another one starts before the answer arrives, the
  // comparison after the await no longer holds and this answer is dropped.
  const quint64 serial = ++loadCounter_;
  const QString search = state().search;
  // Only searches issued before this load count as answered by it. Say the number is 3 here, and
  // the text is changed (4) and changed back (5) during the await: the texts match again, but only
  // 3 is settled, and the caller of 5 waits for its own run.
  const quint64 searchesAnswered = searchSerial_;
  CustomersState::Patch start = loadFlags(mode);
  start.clearLoadError = true;
  _publish(start);

  const std::shared_ptr<GetCustomersUseCase> useCase = useCases_.list;
  const QPointer<CustomersNotifier> self(this);
  // Built before the await: g++ 12 destroys a temporary made by a conditional
  // inside a co_await expression twice.
  std::optional<QString> query;
  if (!search.isEmpty()) query = search;
  std::optional<CustomerResult> result;
  const std::exception_ptr failure = co_await settle(useCase->call(page, query, kPageSize), result);
  // self must be tested first: once the notifier is gone, even loadCounter_ may not be read.
  if (!self || self->isDisposed() || serial != loadCounter_) co_return;

  const CustomersState::Patch idle{.isLoading = false, .isRefreshing = false, .isChangingPage = false};
  if (state().search != search) {
    // Typed over while it ran: these rows belong to a search nobody shows.
    _publish(idle);
  } else if (result) {
    CustomersState::Patch applied = idle;
    applied.customers = result->customers;
    applied.page = result->page;
    applied.size = result->size;
    applied.totalElements = result->totalElements;
    applied.totalPages = result->totalPages;
    applied.first = result->first;
    applied.last = result->last;
    applied.numberOfElements = result->numberOfElements;
    applied.clearLoadError = true;
    // Recorded before the rows are published, so that a search call made in reaction to the new
    // state already knows which text they belong to. The waits are settled after publishing,
    // because their callers expect to find the rows in the state.
    shownSearch_ = search;
    _publish(applied);
    _settleSearches(searchesAnswered);
  } else {
    // The old rows and shownSearch_ stay as they were. The waits end all the same, and since this
    // text does not count as shown, asking for it again starts a new search.
    CustomersState::Patch failed = idle;
    failed.loadError = messageOf(failure);
    _publish(failed);
    _settleSearches(searchesAnswered);
  }
  // The idle flags have to be published by now, or _runSearch would see a load in progress and
  // defer itself again.
  if (searchDeferred_) {
    searchDeferred_ = false;
    _runSearch();
  }
}

void CustomersNotifier::_settleSearches(quint64 upTo) {
  // The number only grows, so a load that answers nothing new wakes nobody.
  if (upTo <= settledSearch_) return;
  settledSearch_ = upTo;
  searchSettled_->wake();
}

void CustomersNotifier::_runSearch() {
  if (isDisposed()) return;
  if (state().isLoadInProgress()) {
    searchDeferred_ = true;
    return;
  }
  // Detached because the callers of search wait for settledSearch_ and not for this particular
  // load.
  runDetached(_load(0, CustomerLoadMode::search));
}

QCoro::Task<> CustomersNotifier::search(QString query) {
  if (isDisposed()) co_return;
  const QString text = query.trimmed();
  // A search is outstanding while its delay runs, while it is deferred behind a load, or while its
  // number is unsettled. Repeating the current text then joins that search instead of starting
  // another.
  const bool outstanding = searchTimer_ || searchDeferred_ || settledSearch_ < searchSerial_;
  // Before the first rows only the empty text counts as shown. If the load for "ana" failed, "ana"
  // is neither outstanding nor shown, so the same text is searched again.
  const bool shown = shownSearch_ ? *shownSearch_ == text : text.isEmpty();
  if (text != state().search || (!outstanding && !shown)) {
    ++searchSerial_;
    // The new handle replaces the one of the previous keystroke, so the delay counts from the last
    // change of the text.
    searchTimer_ = clock_.startTimer(kSearchDelay, [this] {
      searchTimer_.reset();
      _runSearch();
    });
    _publish({.search = text, .clearLoadError = true});
  }
  // Three quick keystrokes take the numbers 1, 2 and 3; the one load that follows settles 3, which
  // ends all three waits. The signal is held by shared pointer so that it outlives the notifier.
  const quint64 mine = searchSerial_;
  const std::shared_ptr<WakeSignal> settled = searchSettled_;
  const QPointer<CustomersNotifier> self(this);
  while (self && !self->isDisposed() && settledSearch_ < mine) co_await settled->next();
}

// Unlike search, this does not wait for the typing to settle: page 0 without a filter is read at
// once, or right after the load that is running.
QCoro::Task<> CustomersNotifier::clearSearch() {
  if (isDisposed()) co_return;
  searchTimer_.reset();
  const bool allShown = !shownSearch_ || shownSearch_->isEmpty();
  if (state().search.isEmpty() && allShown) {
    // A search that was only waiting for its delay is abandoned with its waits.
    if (!state().isLoadInProgress()) _settleSearches(searchSerial_);
    co_return;
  }
  const quint64 mine = ++searchSerial_;
  _publish({.search = QString(), .clearLoadError = true});
  _runSearch();
  const std::shared_ptr<WakeSignal> settled = searchSettled_;
  const QPointer<CustomersNotifier> self(this);
  while (self && !self->isDisposed() && settledSearch_ < mine) co_await settled->next();
}

QCoro::Task<> CustomersNotifier::nextPage() {
  const CustomersState& s = state();
  // Pages count from 0: with totalPages 3, page 2 is the last, as 2 + 1 >= 3.
  if (s.isLoadInProgress() || s.last || s.page + 1 >= s.totalPages) co_return;
  co_await loadPage(s.page + 1);
}

QCoro::Task<> CustomersNotifier::previousPage() {
  const CustomersState& s = state();
  if (s.isLoadInProgress() || s.first || s.page <= 0) co_return;
  co_await loadPage(s.page - 1);
}

QCoro::Task<> CustomersNotifier::firstPage() {
  const CustomersState& s = state();
  if (s.isLoadInProgress() || s.first || s.page == 0) co_return;
  co_await loadPage(0);
}

QCoro::Task<> CustomersNotifier::lastPage() {
  const CustomersState& s = state();
  // Without pages the index below would be -1. With 4 pages it is 3.
  if (s.isLoadInProgress() || s.last || s.totalPages <= 0) co_return;
  co_await loadPage(s.totalPages - 1);
}

QCoro::Task<std::optional<Customer>> CustomersNotifier::createCustomer(CustomerCreateData data) {
  if (isDisposed() || state().isMutating()) co_return std::nullopt;
  _publish({.isCreating = true, .mutationError = std::nullopt, .fieldErrors = QMap<QString, QString>(),
            .clearMutationError = true});
  const std::shared_ptr<CreateCustomerUseCase> useCase = useCases_.create;
  const QPointer<CustomersNotifier> self(this);
  std::optional<Customer> created;
  const std::exception_ptr failure = co_await settle(useCase->call(std::move(data)), created);
  // Even with the notifier gone the result is returned, since the customer may have been created.
  if (!self || self->isDisposed()) co_return created;
  if (failure) {
    // Only an API failure carries messages per field; for other failures the empty map leaves the
    // fields unmarked.
    const auto api = ApiException::from(failure);
    _publish({.isCreating = false,
              .mutationError = messageOf(failure),
              .fieldErrors = api ? api->fieldErrors() : QMap<QString, QString>()});
    co_return std::nullopt;
  }
  _publish({.isCreating = false});
  // The reload keeps the current search, so the new customer need not be among the rows. It is
  // skipped while another load runs, and its failure goes to loadError; the created customer is
  // returned either way.
  co_await loadPage(0, CustomerLoadMode::mutation);
  co_return created;
}

QCoro::Task<std::optional<Customer>> CustomersNotifier::updateCustomer(Customer edited, CustomerUpdateData data) {
  if (isDisposed() || state().isMutating()) co_return std::nullopt;
  _publish({.isUpdating = true, .fieldErrors = QMap<QString, QString>(), .clearMutationError = true});
  const std::shared_ptr<UpdateCustomerUseCase> useCase = useCases_.update;
  const QPointer<CustomersNotifier> self(this);
  std::optional<Customer> saved;
  const std::exception_ptr failure = co_await settle(useCase->call(std::move(edited), std::move(data)), saved);
  if (!self || self->isDisposed()) co_return saved;
  if (failure) {
    const auto api = ApiException::from(failure);
    _publish({.isUpdating = false,
              .mutationError = messageOf(failure),
              .fieldErrors = api ? api->fieldErrors() : QMap<QString, QString>()});
    co_return std::nullopt;
  }
  _publish({.isUpdating = false});
  // The page is read from the state after the await, so a page change made while saving is
  // respected.
  co_await loadPage(state().page, CustomerLoadMode::mutation);
  co_return saved;
}

QCoro::Task<bool> CustomersNotifier::deleteCustomer(QString id) {
  if (isDisposed() || state().isMutating()) co_return false;
  const QString trimmed = id.trimmed();
  // Only the rows held here are checked. A final consumer on another page is still refused by
  // DeleteCustomerUseCase, which reads the customer first; a blank id matches no row and is
  // refused there too.
  for (const Customer& row : state().customers) {
    if (row.id.trimmed() == trimmed && !trimmed.isEmpty() && row.isFinalConsumer()) {
      _publish({.mutationError = CustomerDeleteNotAllowedException().message(),
                .fieldErrors = QMap<QString, QString>()});
      co_return false;
    }
  }
  _publish({.isDeleting = true, .fieldErrors = QMap<QString, QString>(), .clearMutationError = true});
  const std::shared_ptr<DeleteCustomerUseCase> useCase = useCases_.remove;
  const QPointer<CustomersNotifier> self(this);
  const std::exception_ptr failure = co_await settle(useCase->call(std::move(id)));
  if (!self || self->isDisposed()) co_return !failure;
  if (failure) {
    const auto api = ApiException::from(failure);
    _publish({.isDeleting = false,
              .mutationError = messageOf(failure),
              .fieldErrors = api ? api->fieldErrors() : QMap<QString, QString>()});
    co_return false;
  }
  // The last row of a later page gone: the page before it.
  const int page = state().numberOfElements <= 1 && state().page > 0 ? state().page - 1 : state().page;
  // If page 2 held one row, the reload asks for page 1; on page 0 it stays at 0 even when the list
  // becomes empty.
  _publish({.isDeleting = false});
  co_await loadPage(page, CustomerLoadMode::mutation);
  co_return true;
}

QCoro::Task<std::optional<SriTaxpayerLookup>> CustomersNotifier::lookupSriTaxpayer(QString ruc) {
  // The lookup has a flag of its own, so it can run beside a mutation or a page load, but not
  // beside another lookup.
  if (isDisposed() || state().isLookingUpSri) co_return std::nullopt;
  _publish({.isLookingUpSri = true, .clearSriLookup = true, .clearSriLookupError = true});
  const std::shared_ptr<LookupSriTaxpayerUseCase> useCase = useCases_.lookup;
  const QPointer<CustomersNotifier> self(this);
  std::optional<SriTaxpayerLookup> found;
  const std::exception_ptr failure = co_await settle(useCase->call(std::move(ruc)), found);
  if (!self || self->isDisposed()) co_return found;
  if (failure) {
    _publish({.isLookingUpSri = false, .sriLookupError = messageOf(failure), .clearSriLookup = true});
    co_return std::nullopt;
  }
  _publish({.isLookingUpSri = false, .sriLookup = found, .clearSriLookupError = true});
  co_return found;
}

void CustomersNotifier::clearSriLookup() { _publish({.clearSriLookup = true, .clearSriLookupError = true}); }

void CustomersNotifier::clearFieldError(const QString& field) {
  // Nothing is published for a field without an error. Otherwise the map is copied, because a
  // patch replaces it as a whole.
  if (!state().fieldErrors.contains(field)) return;
  QMap<QString, QString> errors = state().fieldErrors;
  errors.remove(field);
  _publish({.fieldErrors = errors});
}

void CustomersNotifier::clearMutationErrors() {
  _publish({.fieldErrors = QMap<QString, QString>(), .clearMutationError = true});
}

}  // namespace tallora
