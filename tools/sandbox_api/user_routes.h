#pragma once

#include "sandbox_api/route_replies.h"
#include "sandbox_api/sandbox_server.h"

#include <QHash>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>

#include <optional>

namespace tallora::sandbox {

// The company's users and their emission points: "/users" (paged, the
// creation, "/users/:id/status") and "/emission-points/assignments" (the
// list, the PUT that assigns or moves a user by e-mail, the DELETE by
// "email"). Only an owner of the token's company may call them; anyone else
// gets a 403 envelope. A created user can sign in (its temporary password,
// or one set through the recovery link), and a cashier's assignment is what
// the invoice routes let them invoice on. Seeded for the demo company with
// its owner, an accountant, a cashier and a support ADMIN.
class SandboxUsers : public QObject {
  Q_OBJECT

 public:
  explicit SandboxUsers(SandboxServer& server);
  static SandboxUsers* of(SandboxServer& server);

  // Adds a user record (the server's JSON) to a company's list, as if created.
  void addUser(const QString& tenantId, const QJsonObject& user);
  const QList<QJsonObject>& users(const QString& tenantId) const;
  // A sign-in of the user completed: its last access becomes `when` (UTC).
  void stampLastLogin(const QString& tenantId, const QString& userId, const QDateTime& when);
  QList<QJsonObject> assignments(const QString& tenantId) const { return assignments_.value(tenantId); }

  void replyOnce(const QString& methodAndPath, SandboxResponse reply) {
    replies_.replyOnce(methodAndPath, std::move(reply));
  }

 private:
  using Handler = SandboxResponse (SandboxUsers::*)(const SandboxRequest&, const QString& tenantId);
  void serve(const QString& method, const QString& pattern, Handler handler);
  void addDemoCompanyStaff();
  // The caller's company when the caller is one of its owners.
  std::optional<QString> ownerTenant(const SandboxRequest& request) const;

  SandboxResponse listUsers(const SandboxRequest& request, const QString& tenantId);
  SandboxResponse createUser(const SandboxRequest& request, const QString& tenantId);
  SandboxResponse changeStatus(const SandboxRequest& request, const QString& tenantId);
  SandboxResponse listAssignments(const SandboxRequest& request, const QString& tenantId);
  SandboxResponse assign(const SandboxRequest& request, const QString& tenantId);
  SandboxResponse unassign(const SandboxRequest& request, const QString& tenantId);

  qsizetype userIndexByEmail(const QString& tenantId, const QString& email) const;
  // Tells the invoice routes where the user may invoice now.
  void publishPoints(const QString& tenantId, const QString& email, const QStringList& pointIds);

  SandboxServer& server_;
  RouteReplies replies_;
  QHash<QString, QList<QJsonObject>> users_;        // tenant id → users, in creation order
  QHash<QString, QList<QJsonObject>> assignments_;  // tenant id → assignments
};

void installUserRoutes(SandboxServer& server);

}  // namespace tallora::sandbox
