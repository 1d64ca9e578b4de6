#pragma once

#include "sandbox_api/sandbox_server.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace tallora::sandbox {

// How the catalogue, customer and inventory routes answer, kept in one place
// so that their test hooks behave alike: a canned reply first, then the
// bearer token check (when the server has sessions), then the handler; the
// answer to a held "METHOD /path" waits until released.
class RouteReplies {
 public:
  using Handler = std::function<SandboxResponse(const SandboxRequest&)>;

  explicit RouteReplies(SandboxServer& server) : server_(server) {}

  void serve(const QString& method, const QString& pattern, Handler handler);

  // Answers the next request of "METHOD /path" with `reply` instead.
  void replyOnce(const QString& methodAndPath, SandboxResponse reply);
  // Keeps the replies to "METHOD /path" until released; the work happens at once.
  void holdReplies(const QString& methodAndPath) { held_.insert(methodAndPath); }
  void stopHolding(const QString& methodAndPath) { held_.remove(methodAndPath); }
  // Sends the kept replies of one "METHOD /path" (all of them when empty), oldest first.
  void releaseHeldReplies(const QString& methodAndPath = {});
  int heldReplies(const QString& methodAndPath = {}) const;

 private:
  struct HeldReply {
    QString key;
    std::unique_ptr<QHttpServerResponder> responder;
    SandboxResponse reply;
  };

  SandboxServer& server_;
  QHash<QString, QList<SandboxResponse>> canned_;
  QSet<QString> held_;
  std::vector<HeldReply> heldReplies_;
};

}  // namespace tallora::sandbox
