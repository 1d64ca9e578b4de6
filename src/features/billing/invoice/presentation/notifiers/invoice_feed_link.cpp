/*
 * Keeps one live feed matched to the signed-in account. A session arrives at construction or
 * through changeSession, which compares it with the stored one and then leaves the feed alone,
 * starts it again with the new token, or drops it and connects another.
 */
#include "features/billing/invoice/presentation/notifiers/invoice_feed_link.h"

#include "features/billing/invoice/data/datasources/invoice_live_feed.h"

#include <utility>

namespace tallora {
namespace {

// Two absent sessions count as the same account, so staying signed out changes nothing; one absent
// and one present never match.
bool sameAccount(const std::optional<Session>& a, const std::optional<Session>& b) {
  if (!a || !b) return !a && !b;
  return a->tenantId == b->tenantId && a->userId == b->userId;
}

QString tokenOf(const std::optional<Session>& session) { return session ? session->accessToken : QString(); }

}  // namespace

InvoiceFeedLink::InvoiceFeedLink(InvoiceFeedFactory feeds, std::function<QString(const QString&)> topicOf,
                                 std::optional<Session> session, QObject* owner, Handlers handlers)
    : feeds_(std::move(feeds)),
      topicOf_(std::move(topicOf)),
      session_(std::move(session)),
      owner_(owner),
      handlers_(std::move(handlers)) {}

void InvoiceFeedLink::connect() {
  if (!session_ || session_->tenantId.trimmed().isEmpty() || !feeds_) return;
  InvoiceLiveFeed* feed = feeds_(topicOf_(session_->tenantId), owner_);
  if (!feed) return;
  feed_ = feed;
  // The handlers are attached before start, so a signal sent while starting still reaches them.
  QObject::connect(feed, &InvoiceLiveFeed::liveChanged, owner_, handlers_.onLive);
  QObject::connect(feed, &InvoiceLiveFeed::eventReceived, owner_, handlers_.onEvent);
  feed->start(session_->accessToken);
}

void InvoiceFeedLink::drop() {
  // feed_ is emptied and the handlers detached before stop runs, so nothing the stopping feed
  // emits gets back to the owner.
  const QPointer<InvoiceLiveFeed> feed = std::exchange(feed_, nullptr);
  if (!feed) return;
  QObject::disconnect(feed, nullptr, owner_, nullptr);
  feed->stop();
  feed->deleteLater();
}

InvoiceFeedLink::Change InvoiceFeedLink::changeSession(const std::optional<Session>& session) {
  const bool account = sameAccount(session, session_);
  const bool token = tokenOf(session) == tokenOf(session_);
  // Stored before connect, which reads the tenant and token from here.
  session_ = session;
  if (account && token) return Change::none;
  if (account) {
    // Only the token was renewed: the feed follows it.
    if (feed_ && session_) {
      feed_->start(session_->accessToken);
    } else {
      connect();
    }
    return Change::tokenRenewed;
  }
  drop();
  connect();
  return Change::accountChanged;
}

}  // namespace tallora
