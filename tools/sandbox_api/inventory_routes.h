#pragma once

#include "sandbox_api/route_replies.h"
#include "sandbox_api/sandbox_server.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

namespace tallora::sandbox {

// The stock of the catalogue's products under "/inventory-movements": the
// figures of each product with stock control (seeded from its product record,
// with one opening purchase) and its movements, newest first. An entry adds
// to the available stock, an exit takes from it (refused beyond what is
// there; a "DAMAGED" exit moves the units to the damaged figure) and an
// adjustment sets it. Needs the catalogue routes and, for tokens, the auth
// routes.
class SandboxInventory : public QObject {
  Q_OBJECT

 public:
  // How successful replies are shaped: the envelope with "data", or the bare
  // object (and, for the movements, only the list of the page's movements
  // under "data", without the page's fields).
  enum class ReplyStyle { envelope, bare };

  explicit SandboxInventory(SandboxServer& server);
  ~SandboxInventory() override;
  static SandboxInventory* of(SandboxServer& server);

  void setReplyStyle(ReplyStyle style) { style_ = style; }

  // Answers the next request of "METHOD /path" with `reply` instead.
  void replyOnce(const QString& methodAndPath, SandboxResponse reply) {
    replies_.replyOnce(methodAndPath, std::move(reply));
  }
  // Keeps the replies to "METHOD /path" until released; the work happens at once.
  void holdReplies(const QString& methodAndPath) { replies_.holdReplies(methodAndPath); }
  // Sends the kept replies of one "METHOD /path" (all of them when empty), oldest first.
  void releaseHeldReplies(const QString& methodAndPath = {}) { replies_.releaseHeldReplies(methodAndPath); }
  int heldReplies(const QString& methodAndPath = {}) const { return replies_.heldReplies(methodAndPath); }

  // The figures of a product ({"productId", "stockActual", "stockDamaged",
  // "stockAlert"}); none for a product the catalogue does not hold.
  std::optional<QJsonObject> stockOf(const QString& productId);
  // Its movements, newest first.
  QList<QJsonObject> movementsOf(const QString& productId);
  // The latest `count` movements of every product of the catalogue, newest first.
  QList<QJsonObject> recent(int count);

 private:
  struct Stock {
    double actual = 0;
    double damaged = 0;
    double alert = 0;
    QList<QJsonObject> movements;  // newest first
  };
  using Handler = SandboxResponse (SandboxInventory::*)(const SandboxRequest&);

  void serve(const QString& method, const QString& pattern, Handler handler);
  Stock* stock(const QString& productId);
  SandboxResponse answer(const QJsonValue& data, const QString& message) const;
  QJsonObject figures(const QString& productId, const Stock& stock) const;
  QJsonObject record(const QString& productId, Stock& stock, const QString& type, double quantity, double previous,
                     const QJsonObject& body);

  SandboxResponse readInventory(const SandboxRequest& request);
  SandboxResponse listMovements(const SandboxRequest& request);
  SandboxResponse recentMovements(const SandboxRequest& request);
  SandboxResponse addStock(const SandboxRequest& request);
  SandboxResponse removeStock(const SandboxRequest& request);
  SandboxResponse adjustStock(const SandboxRequest& request);
  SandboxResponse move(const SandboxRequest& request, bool outgoing);

  SandboxServer& server_;
  RouteReplies replies_;
  ReplyStyle style_ = ReplyStyle::envelope;
  QHash<QString, Stock> stocks_;
  int nextMovement_ = 1;
};

void installInventoryRoutes(SandboxServer& server);

}  // namespace tallora::sandbox
