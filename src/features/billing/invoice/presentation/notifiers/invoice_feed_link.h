#pragma once

#include "core/auth/session.h"

#include <QJsonObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace tallora {

class InvoiceLiveFeed;

// Builds the feed of a company's topic; none leaves a notifier without live updates.
using InvoiceFeedFactory = std::function<InvoiceLiveFeed*(const QString& topic, QObject* parent)>;

// One notifier's live feed, bound to the signed-in account: a renewed token
// (same company and user) reconnects the feed and keeps everything else;
// another company or user gets a feed of its own topic, and the notifier
// starts its data over.
class InvoiceFeedLink {
 public:
  enum class Change { none, tokenRenewed, accountChanged };

  struct Handlers {
    std::function<void(bool live)> onLive;
    std::function<void(const QJsonObject& event)> onEvent;
  };

  // `topicOf` names the topic of a company id; the feed lives under `owner`.
  InvoiceFeedLink(InvoiceFeedFactory feeds, std::function<QString(const QString&)> topicOf,
                  std::optional<Session> session, QObject* owner, Handlers handlers);
  ~InvoiceFeedLink() { drop(); }

  InvoiceFeedLink(const InvoiceFeedLink&) = delete;
  InvoiceFeedLink& operator=(const InvoiceFeedLink&) = delete;

  // Starts the feed of the session's company, when there is one.
  void connect();
  // Stops and releases the feed; its late signals reach nobody.
  void drop();
  // Follows a new session and says what changed for the notifier's data.
  Change changeSession(const std::optional<Session>& session);

 private:
  InvoiceFeedFactory feeds_;
  std::function<QString(const QString&)> topicOf_;
  std::optional<Session> session_;
  QObject* owner_;
  Handlers handlers_;
  QPointer<InvoiceLiveFeed> feed_;
};

}  // namespace tallora
