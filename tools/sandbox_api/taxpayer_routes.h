#pragma once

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

// The company (taxpayer) records of the sandbox and their routes. Seeded with
// the demo user's company, which still needs its signature and logo, the demo
// user's second company, fully configured, and a company that the server
// learns about only through "/taxpayer/sync".
// Every route needs a valid bearer token of the company's tenant. Switching
// the environment, uploading a signature or logo and every authorised
// document (one less left in the plan) publish a configuration event on
// "/topic/taxpayer/" + RUC + "/config" of the STOMP endpoint.
class SandboxTaxpayers : public QObject {
  Q_OBJECT

 public:
  static inline const QString kDemoTenantId = QStringLiteral("5f1c2a3e-7b44-4d0e-9a51-1c9e8f0d2b6a");
  static inline const QString kDemoRuc = QStringLiteral("1790012345001");
  // A second, fully configured company of the demo user, to try the account switch.
  static inline const QString kSecondDemoTenantId = QStringLiteral("c37e9b12-5a8d-4f61-8e20-7d4b3a9c1f58");
  static inline const QString kSecondDemoRuc = QStringLiteral("1792345678001");
  static inline const QString kUnsyncedTenantId = QStringLiteral("8a2d4c61-3f0b-4e7a-b5c9-2e6f1a9d7c30");
  static inline const QString kUnsyncedRuc = QStringLiteral("0991234567001");

  explicit SandboxTaxpayers(SandboxServer& server);
  ~SandboxTaxpayers() override;
  static SandboxTaxpayers* of(SandboxServer& server);
  static QString configTopic(const QString& ruc);

  // The record the server holds for a tenant; none for a company not synced yet.
  std::optional<QJsonObject> taxpayer(const QString& tenantId) const;
  // Replaces one key of a held record (or removes it, with an undefined value).
  void setTaxpayerField(const QString& tenantId, const QString& key, const QJsonValue& value);
  // A company this server holds from now on (replacing the one it held).
  void addTaxpayer(const QString& tenantId, const QJsonObject& record) { taxpayers_.insert(tenantId, record); }
  // A company the tax authority knows and this server learns through a sync.
  void addUnsyncedTaxpayer(const QString& tenantId, const QJsonObject& record);
  // How a read of a company the server does not hold is refused.
  void setNotFoundReply(SandboxResponse reply) { notFound_ = std::move(reply); }
  // Answers the next request of "METHOD /path" with `reply` instead.
  void replyOnce(const QString& methodAndPath, SandboxResponse reply);
  // Whether switches and uploads publish their configuration event (on by default).
  void setPublishesEvents(bool publishes) { publishesEvents_ = publishes; }
  // Answers environment switches as done while the company keeps its
  // environment and no event follows: a switch the server never confirms.
  void setIgnoresEnvironmentSwitch(bool ignores) { ignoresEnvironmentSwitch_ = ignores; }
  // Keeps the replies to "METHOD /path" until released; the request's work
  // (and its event) still happens at once.
  void holdReplies(const QString& methodAndPath) { held_.insert(methodAndPath); }
  // Sends every kept reply and stops keeping them.
  void releaseHeldReplies();
  int heldReplies() const { return static_cast<int>(heldReplies_.size()); }
  // One more document authorised for the company: its plan's remaining
  // documents go down by one (never below 0, never for an unlimited plan)
  // and the change is published as a configuration event.
  void countAuthorisedDocument(const QString& tenantId);
  // The company's environment as an SRI document states it: "2" in
  // production, "1" in the test environment (also for an unknown company).
  QString documentEnvironment(const QString& tenantId) const;
  // Publishes `event` as JSON on the company's topic; returns the subscriptions reached.
  int publishConfigEvent(const QString& ruc, const QJsonObject& event);
  QByteArray logo(const QString& ruc) const { return logos_.value(ruc); }

 private:
  struct HeldReply {
    std::unique_ptr<QHttpServerResponder> responder;
    SandboxResponse reply;
  };

  using Handler = SandboxResponse (SandboxTaxpayers::*)(const SandboxRequest&);
  void serve(const QString& method, const QString& pattern, Handler handler);
  // The token's claims, or the refusal to send.
  std::optional<SandboxResponse> refuseUnauthorized(const SandboxRequest& request, QJsonObject* claims) const;
  SandboxResponse read(const SandboxRequest& request);
  SandboxResponse sync(const SandboxRequest& request);
  SandboxResponse switchEnvironment(const SandboxRequest& request);
  SandboxResponse uploadSignature(const SandboxRequest& request);
  SandboxResponse uploadLogo(const SandboxRequest& request);
  SandboxResponse downloadLogo(const SandboxRequest& request);
  // The record of the token's tenant, or the refusal to send.
  QJsonObject* companyOf(const SandboxRequest& request, std::optional<SandboxResponse>* refusal);
  void publishChange(const QJsonObject& record, QJsonObject event);

  SandboxServer& server_;
  QHash<QString, QJsonObject> taxpayers_;  // tenant id → record
  QHash<QString, QJsonObject> unsynced_;   // tenant id → record the server does not hold yet
  QHash<QString, QByteArray> logos_;       // RUC → image
  QHash<QString, QList<SandboxResponse>> canned_;
  SandboxResponse notFound_;
  bool publishesEvents_ = true;
  bool ignoresEnvironmentSwitch_ = false;
  QSet<QString> held_;
  std::vector<HeldReply> heldReplies_;
};

// Adds the taxpayer routes. Needs the auth routes (tokens) and, for events, the STOMP endpoint.
void installTaxpayerRoutes(SandboxServer& server);

}  // namespace tallora::sandbox
