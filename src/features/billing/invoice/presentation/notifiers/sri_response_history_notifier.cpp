#include "features/billing/invoice/presentation/notifiers/sri_response_history_notifier.h"

#include "core/async/detached.h"
#include "core/async/settle.h"
#include "core/network/user_message.h"
#include "features/billing/invoice/data/datasources/invoice_live_feed.h"
#include "features/billing/invoice/domain/entities/invoice_json_text.h"

#include <utility>

namespace tallora {

SriResponseHistoryNotifier::SriResponseHistoryNotifier(std::shared_ptr<InvoiceRepository> repository,
                                                       QString invoiceId, InvoiceListNotifier::FeedFactory feeds,
                                                       std::optional<Session> session, QObject* parent)
    : StateNotifier<SriResponseHistoryState>(SriResponseHistoryState{}, parent),
      repository_(std::move(repository)),
      invoiceId_(std::move(invoiceId)),
      feeds_(std::move(feeds)),
      session_(std::move(session)) {
  runDetached(load());
  connectFeed();
}

SriResponseHistoryNotifier::~SriResponseHistoryNotifier() { dropFeed(); }

void SriResponseHistoryNotifier::onDisposed() {
  ++loadSerial_;
  dropFeed();
}

QCoro::Task<> SriResponseHistoryNotifier::load() {
  const quint64 serial = ++loadSerial_;
  const std::shared_ptr<InvoiceRepository> repository = repository_;
  const QPointer<SriResponseHistoryNotifier> self(this);
  std::optional<QList<SriResponseHistoryItem>> items;
  const std::exception_ptr failure = co_await settle(repository->getSriResponses(invoiceId_), items);
  if (!self || self->isDisposed() || serial != self->loadSerial_) co_return;
  if (items) {
    publish({.items = *items, .loading = false, .clearError = true});
  } else {
    publish({.loading = false,
             .error = userMessageOr(failure, QStringLiteral("No se pudo obtener el estado del SRI."))});
  }
}

void SriResponseHistoryNotifier::changeSession(const std::optional<Session>& session) {
  if (isDisposed()) return;
  const bool sameAccount =
      session && session_ ? session->tenantId == session_->tenantId && session->userId == session_->userId
                          : !session && !session_;
  const bool sameToken = (session ? session->accessToken : QString()) == (session_ ? session_->accessToken : QString());
  session_ = session;
  if (sameAccount && sameToken) return;
  if (sameAccount && feed_ && session_) {
    feed_->start(session_->accessToken);
    return;
  }
  dropFeed();
  if (!sameAccount) {
    setState(SriResponseHistoryState{});
    runDetached(load());
  }
  connectFeed();
}

void SriResponseHistoryNotifier::connectFeed() {
  if (!session_ || session_->tenantId.trimmed().isEmpty() || !feeds_) return;
  InvoiceLiveFeed* feed = feeds_(InvoiceLiveFeed::historyTopic(session_->tenantId), this);
  if (!feed) return;
  feed_ = feed;
  QObject::connect(feed, &InvoiceLiveFeed::liveChanged, this, [this](bool live) {
    if (!isDisposed()) publish({.live = live});
  });
  QObject::connect(feed, &InvoiceLiveFeed::eventReceived, this, [this](const QJsonObject& event) {
    if (!isDisposed()) applyEvent(event);
  });
  feed->start(session_->accessToken);
}

void SriResponseHistoryNotifier::dropFeed() {
  const QPointer<InvoiceLiveFeed> feed = std::exchange(feed_, nullptr);
  if (!feed) return;
  QObject::disconnect(feed, nullptr, this, nullptr);
  feed->stop();
  feed->deleteLater();
}

void SriResponseHistoryNotifier::applyEvent(const QJsonObject& event) {
  const QJsonValue id = event.value(QStringLiteral("invoiceId"));
  if (id.isUndefined() || id.isNull() || jsonTextForm(id) != invoiceId_) return;
  const SriResponseHistoryItem item = SriResponseHistoryItem::fromJson(event);
  QList<SriResponseHistoryItem> items{item};
  for (const SriResponseHistoryItem& old : state().items) {
    if (old.id != item.id) items << old;
  }
  publish({.items = items, .clearError = true});
}

}  // namespace tallora
