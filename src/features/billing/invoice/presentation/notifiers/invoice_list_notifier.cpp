/*
 * Holds one page of invoice rows and reloads or patches it as searches, page changes, live events
 * and new sessions arrive. Searches, page changes and restarts all end in load, which publishes
 * rows or an error only if no newer load has begun. Live events take the shorter path through
 * applyEvent and touch the server only when the row isn't on the page.
 */
#include "features/billing/invoice/presentation/notifiers/invoice_list_notifier.h"

#include "core/async/detached.h"
#include "core/async/settle.h"
#include "core/network/user_message.h"
#include "features/billing/invoice/data/datasources/invoice_live_feed.h"
#include "features/billing/invoice/domain/entities/invoice_json_text.h"

#include <utility>

namespace tallora {

InvoiceListNotifier::InvoiceListNotifier(std::shared_ptr<InvoiceRepository> repository, FeedFactory feeds,
                                         std::optional<Session> session, QObject* parent)
    : StateNotifier<InvoiceListState>(InvoiceListState{}, parent),
      repository_(std::move(repository)),
      feed_(std::move(feeds), &InvoiceLiveFeed::listTopic, std::move(session), this,
            {.onLive = [this](bool live) { if (!isDisposed()) publish({.live = live}); },
             .onEvent = [this](const QJsonObject& event) { if (!isDisposed()) applyEvent(event); }}) {
  runDetached(refresh());
  feed_.connect();
}

void InvoiceListNotifier::onDisposed() {
  ++loadSerial_;
  feed_.drop();
}

QCoro::Task<> InvoiceListNotifier::refresh(std::optional<QString> query) {
  if (isDisposed()) co_return;
  // No query keeps the current search, while an empty one replaces it with no search text.
  const QString q = query ? query->trimmed() : state().query;
  publish({.query = q, .loading = true, .clearError = true});
  co_await load(q, 0);
}

QCoro::Task<> InvoiceListNotifier::goToPage(int page) {
  // With three pages, 0 to 2 pass; nextPage on page 2 asks for 3 and does nothing. Before the
  // first result there may be no pages at all, and then every request stops here.
  if (isDisposed() || state().loading || page < 0 || page >= state().totalPages) co_return;
  publish({.loading = true, .clearError = true});
  co_await load(state().query, page);
}

QCoro::Task<> InvoiceListNotifier::load(QString query, int page) {
  // If "a" loads as 4 and "ab" as 5, the reply to 4 finds 5 here and publishes nothing, leaving
  // the loading mark to the newer load.
  const quint64 serial = ++loadSerial_;
  const std::shared_ptr<InvoiceRepository> repository = repository_;
  const QPointer<InvoiceListNotifier> self(this);
  std::optional<InvoicePageResult> result;
  const std::exception_ptr failure = co_await settle(repository->search(query, page), result);
  if (!self || self->isDisposed() || serial != self->loadSerial_) co_return;
  if (result) {
    publish({.items = result->items,
             .page = result->page,
             .totalPages = result->totalPages,
             .totalElements = result->totalElements,
             .loading = false,
             .clearError = true});
  } else {
    publish({.loading = false, .error = userMessageOr(failure, QStringLiteral("No se pudieron cargar las facturas."))});
  }
}

void InvoiceListNotifier::changeSession(const std::optional<Session>& session) {
  // The feed has already followed the new session when this test ends, so a renewed token needs no
  // more work.
  if (isDisposed() || feed_.changeSession(session) != InvoiceFeedLink::Change::accountChanged) return;
  ++loadSerial_;
  setState(InvoiceListState{});
  runDetached(refresh());
}

void InvoiceListNotifier::applyEvent(const QJsonObject& event) {
  const QJsonValue value = event.value(QStringLiteral("invoiceId"));
  const QString id = value.isUndefined() || value.isNull() ? QString() : jsonTextForm(value);
  if (id.isEmpty()) return;
  QList<InvoiceSummary> rows = state().items;
  // Changing a row detaches this copy of the list, so the published state stays as it was until
  // publish replaces it.
  for (InvoiceSummary& row : rows) {
    if (row.id != id) continue;
    row = row.mergeEvent(event);
    publish({.items = rows});
    return;
  }
  runDetached(refresh());
}

}  // namespace tallora
