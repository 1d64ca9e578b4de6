#include "features/billing/invoice/presentation/notifiers/invoice_list_notifier.h"

#include "core/async/detached.h"
#include "core/async/settle.h"
#include "core/network/user_message.h"
#include "features/billing/invoice/data/datasources/invoice_live_feed.h"
#include "features/billing/invoice/domain/entities/invoice_json_text.h"

#include <utility>

namespace tallora {
namespace {

bool sameAccount(const std::optional<Session>& a, const std::optional<Session>& b) {
  if (!a || !b) return !a && !b;
  return a->tenantId == b->tenantId && a->userId == b->userId;
}

}  // namespace

InvoiceListNotifier::InvoiceListNotifier(std::shared_ptr<InvoiceRepository> repository, FeedFactory feeds,
                                         std::optional<Session> session, QObject* parent)
    : StateNotifier<InvoiceListState>(InvoiceListState{}, parent),
      repository_(std::move(repository)),
      feeds_(std::move(feeds)),
      session_(std::move(session)) {
  runDetached(refresh());
  connectFeed();
}

InvoiceListNotifier::~InvoiceListNotifier() { dropFeed(); }

void InvoiceListNotifier::onDisposed() {
  ++loadSerial_;
  dropFeed();
}

void InvoiceListNotifier::dropFeed() {
  const QPointer<InvoiceLiveFeed> feed = std::exchange(feed_, nullptr);
  if (!feed) return;
  QObject::disconnect(feed, nullptr, this, nullptr);
  feed->stop();
  feed->deleteLater();
}

QCoro::Task<> InvoiceListNotifier::refresh(std::optional<QString> query) {
  if (isDisposed()) co_return;
  const QString q = query ? query->trimmed() : state().query;
  publish({.query = q, .loading = true, .clearError = true});
  co_await load(q, 0);
}

QCoro::Task<> InvoiceListNotifier::goToPage(int page) {
  if (isDisposed() || state().loading || page < 0 || page >= state().totalPages) co_return;
  publish({.loading = true, .clearError = true});
  co_await load(state().query, page);
}

QCoro::Task<> InvoiceListNotifier::load(QString query, int page) {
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
  if (isDisposed()) return;
  const bool sameToken = (session ? session->accessToken : QString()) == (session_ ? session_->accessToken : QString());
  if (sameAccount(session, session_)) {
    if (sameToken) return;
    session_ = session;
    // Only the token was renewed: the feed follows it, the list stays.
    if (feed_ && session_) {
      feed_->start(session_->accessToken);
    } else {
      connectFeed();
    }
    return;
  }
  session_ = session;
  dropFeed();
  ++loadSerial_;
  setState(InvoiceListState{});
  runDetached(refresh());
  connectFeed();
}

void InvoiceListNotifier::connectFeed() {
  if (!session_ || session_->tenantId.trimmed().isEmpty() || !feeds_) return;
  InvoiceLiveFeed* feed = feeds_(InvoiceLiveFeed::listTopic(session_->tenantId), this);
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

void InvoiceListNotifier::applyEvent(const QJsonObject& event) {
  const QJsonValue value = event.value(QStringLiteral("invoiceId"));
  const QString id = value.isUndefined() || value.isNull() ? QString() : jsonTextForm(value);
  if (id.isEmpty()) return;
  QList<InvoiceSummary> rows = state().items;
  for (InvoiceSummary& row : rows) {
    if (row.id != id) continue;
    row = row.mergeEvent(event);
    publish({.items = rows});
    return;
  }
  runDetached(refresh());
}

}  // namespace tallora
