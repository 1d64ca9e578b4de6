/*
 * Keeps the paged list of establishments and the selected id consistent with each other. A
 * first-page read replaces the list and a further page is merged into it; both then run the
 * selection through `resolveSelection`, so it points into the list just published or is cleared.
 * Results are applied to the state as it is after the wait, not to the one the request started
 * from.
 */
#include "features/taxpayer/presentation/notifiers/establishments_notifier.h"

#include "core/async/settle.h"
#include "core/errors/app_errors.h"
#include "core/network/user_message.h"

#include <QPointer>

namespace tallora {

std::optional<QString> EstablishmentsNotifier::resolveSelection(const std::optional<QString>& current,
                                                                const QList<Establishment>& list) {
  if (list.isEmpty()) return std::nullopt;
  if (current) {
    for (const Establishment& establishment : list) {
      if (establishment.id == *current) return current;
    }
  }
  // Reached when nothing was selected or the selected id has left the list. With "b" selected and
  // the list [a, c], the result is "a".
  return list.first().id;
}

// The search runs over the growing result, so an id repeated within `incoming` also ends up as one
// entry holding the later data. Merging [b2, c] into [a, b] gives [a, b2, c], with the order of
// known entries unchanged.
QList<Establishment> EstablishmentsNotifier::merge(const QList<Establishment>& current,
                                                   const QList<Establishment>& incoming) {
  QList<Establishment> merged = current;
  for (const Establishment& establishment : incoming) {
    const auto known = std::find_if(merged.begin(), merged.end(),
                                    [&](const Establishment& item) { return item.id == establishment.id; });
    if (known != merged.end()) {
      *known = establishment;
    } else {
      merged.append(establishment);
    }
  }
  return merged;
}

QString EstablishmentsNotifier::resolveErrorMessage(std::exception_ptr error) {
  return userMessageOr(error, QStringLiteral("No se pudieron obtener los establecimientos."));
}

// Builds the patch for a fresh first page. An empty list yields no selection, and `clearSelection`
// then states outright that the old id must go. The three busy flags go down together, since
// `load` and `refresh` share this path.
EstablishmentsState::Patch EstablishmentsNotifier::replaced(const EstablishmentResult& result) const {
  const auto selection = resolveSelection(state().selectedEstablishmentId, result.establishments);
  return EstablishmentsState::Patch{
      .establishments = result.establishments,
      .selectedEstablishmentId = selection,
      .page = result.page,
      .size = result.size,
      .totalElements = result.totalElements,
      .totalPages = result.totalPages,
      .first = result.first,
      .last = result.last,
      .isLoading = false,
      .isLoadingMore = false,
      .isRefreshing = false,
      .clearSelection = !selection.has_value(),
      .clearError = true,
  };
}

QCoro::Task<> EstablishmentsNotifier::load() {
  if (state().isLoading) co_return;
  setState(state().copyWith({.isLoading = true, .isLoadingMore = false, .clearError = true}));
  co_await loadFirstPage();
}

QCoro::Task<> EstablishmentsNotifier::refresh() {
  // A running `load` already fetches the first page, so a refresh would only repeat its request.
  if (state().isRefreshing || state().isLoading) co_return;
  setState(state().copyWith({.isRefreshing = true, .clearError = true}));
  co_await loadFirstPage();
}

// Shared by `load` and `refresh`: on failure only the busy flag of the
// operation that started (and the other two) go down.
QCoro::Task<> EstablishmentsNotifier::loadFirstPage() {
  // The wait may outlive the notifier: `self` tells whether it still exists, and the local pointer
  // keeps the repository alive.
  const QPointer<EstablishmentsNotifier> self(this);
  const std::shared_ptr<EstablishmentRepository> repository = repository_;
  std::optional<EstablishmentResult> result;
  const std::exception_ptr failure = co_await settle(repository->getEstablishments(0, kPageSize), result);
  if (!self || self->isDisposed()) co_return;
  if (failure) {
    self->setState(self->state().copyWith({.isLoading = false,
                                           .isLoadingMore = false,
                                           .isRefreshing = false,
                                           .errorMessage = resolveErrorMessage(failure)}));
    co_return;
  }
  // `replaced` reads the selection at this point, so a choice made during the request survives if
  // the new page lists it.
  self->setState(self->state().copyWith(self->replaced(*result)));
}

QCoro::Task<> EstablishmentsNotifier::loadMore() {
  const EstablishmentsState& current = state();
  if (current.isLoading || current.isLoadingMore || current.isRefreshing || !current.hasMorePages()) co_return;
  // Computed before the state is replaced. After page 0 this asks for page 1, with the same
  // `kPageSize` as the first read, so that page boundaries line up.
  const int next = current.page + 1;
  setState(current.copyWith({.isLoadingMore = true, .clearError = true}));
  const QPointer<EstablishmentsNotifier> self(this);
  const std::shared_ptr<EstablishmentRepository> repository = repository_;
  std::optional<EstablishmentResult> result;
  const std::exception_ptr failure = co_await settle(repository->getEstablishments(next, kPageSize), result);
  if (!self || self->isDisposed()) co_return;
  if (failure) {
    self->setState(self->state().copyWith({.isLoadingMore = false, .errorMessage = resolveErrorMessage(failure)}));
    co_return;
  }
  // An entry that slid onto this page since the previous read is updated in place and not listed
  // twice.
  const QList<Establishment> merged = merge(self->state().establishments, result->establishments);
  const auto selection = resolveSelection(self->state().selectedEstablishmentId, merged);
  self->setState(self->state().copyWith({
      .establishments = merged,
      .selectedEstablishmentId = selection,
      .page = result->page,
      .size = result->size,
      .totalElements = result->totalElements,
      .totalPages = result->totalPages,
      .first = result->first,
      .last = result->last,
      .isLoadingMore = false,
      .clearSelection = !selection.has_value(),
      .clearError = true,
  }));
}

void EstablishmentsNotifier::selectEstablishment(const QString& establishmentId) {
  const QString id = establishmentId.trimmed();
  // Choosing the id that is already selected publishes nothing, so listeners are not woken without
  // a change.
  if (id.isEmpty() || state().selectedEstablishmentId == id) return;
  for (const Establishment& establishment : state().establishments) {
    if (establishment.id == id) {
      setState(state().copyWith({.selectedEstablishmentId = id}));
      return;
    }
  }
}

}  // namespace tallora
