/*
 * Holds the answers given for one invoice, newest arrival first once events come in. The first
 * read and the live feed start together in the constructor, and both publish into the same state.
 * A change of account empties that state and reads again, and the load number keeps a reply meant
 * for the earlier account out of it.
 */
#include "features/billing/invoice/presentation/notifiers/sri_response_history_notifier.h"

#include "core/async/detached.h"
#include "core/async/settle.h"
#include "core/network/user_message.h"
#include "features/billing/invoice/data/datasources/invoice_live_feed.h"
#include "features/billing/invoice/domain/entities/invoice_json_text.h"

#include <utility>

namespace tallora {

SriResponseHistoryNotifier::SriResponseHistoryNotifier(std::shared_ptr<InvoiceRepository> repository,
                                                       QString invoiceId, InvoiceFeedFactory feeds,
                                                       std::optional<Session> session, QObject* parent)
    : StateNotifier<SriResponseHistoryState>(SriResponseHistoryState{}, parent),
      repository_(std::move(repository)),
      invoiceId_(std::move(invoiceId)),
      feed_(std::move(feeds), &InvoiceLiveFeed::historyTopic, std::move(session), this,
            {.onLive = [this](bool live) { if (!isDisposed()) publish({.live = live}); },
             .onEvent = [this](const QJsonObject& event) { if (!isDisposed()) applyEvent(event); }}) {
  runDetached(load());
  feed_.connect();
}

void SriResponseHistoryNotifier::onDisposed() {
  // Outdates a read still under way; its reply then ends without publishing.
  ++loadSerial_;
  feed_.drop();
}

QCoro::Task<> SriResponseHistoryNotifier::load() {
  const quint64 serial = ++loadSerial_;
  const std::shared_ptr<InvoiceRepository> repository = repository_;
  const QPointer<SriResponseHistoryNotifier> self(this);
  std::optional<QList<SriResponseHistoryItem>> items;
  const std::exception_ptr failure = co_await settle(repository->getSriResponses(invoiceId_), items);
  // The guarded pointer is tested first, since the notifier may be destroyed while the read waits.
  if (!self || self->isDisposed() || serial != self->loadSerial_) co_return;
  if (items) {
    publish({.items = *items, .loading = false, .clearError = true});
  } else {
    // Only the loading mark and the error are set, so answers already received from the feed stay
    // listed.
    publish({.loading = false,
             .error = userMessageOr(failure, QStringLiteral("No se pudo obtener el estado del SRI."))});
  }
}

void SriResponseHistoryNotifier::changeSession(const std::optional<Session>& session) {
  if (isDisposed() || feed_.changeSession(session) != InvoiceFeedLink::Change::accountChanged) return;
  ++loadSerial_;
  setState(SriResponseHistoryState{});
  runDetached(load());
}

void SriResponseHistoryNotifier::applyEvent(const QJsonObject& event) {
  const QJsonValue id = event.value(QStringLiteral("invoiceId"));
  // The topic serves the whole company, so events of other invoices arrive too. Ids are compared
  // in their text form, which lets a JSON number match the stored string.
  if (id.isUndefined() || id.isNull() || jsonTextForm(id) != invoiceId_) return;
  const SriResponseHistoryItem item = SriResponseHistoryItem::fromJson(event);
  QList<SriResponseHistoryItem> items{item};
  // With answers 7, 5, 3 listed, an event for 5 gives 5, 7, 3, and one for 9 gives 9, 7, 5, 3.
  for (const SriResponseHistoryItem& old : state().items) {
    if (old.id != item.id) items << old;
  }
  // An answer that arrives clears an earlier failure, but leaves the loading mark to the read that
  // set it.
  publish({.items = items, .clearError = true});
}

}  // namespace tallora
