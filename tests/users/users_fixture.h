/*
 * Prepares tests of the user administration over the sandbox server: SetUp() seeds the accounts,
 * signInAs() activates a session, load() waits for the user list, and sent() and lastBody() read
 * back what the app requested. All of them work on the sandbox and container of PosFixture, so its
 * SetUp() has to run first. Call load() before the action under test, since it sets the mark from
 * which sent() starts reading.
 */
#pragma once

#include "core/auth/session_notifier.h"
#include "core/auth/session_providers.h"
#include "core/network/user_message.h"
#include "features/users/presentation/providers/admin_users_providers.h"
#include "pos/pos_fixture.h"
#include "sandbox_api/user_routes.h"
#include "support/stored_tokens_session.h"

#include <QJsonArray>

namespace tallora::testing {

using sandbox::SandboxUsers;

// The user administration as the app wires it over the sandbox: the point of
// sale's company ("Matriz" 001 with "Caja 1" 001-002, "Sucursal" 002), whose
// owner "user-1" the sandbox knows, with a few users of its own.
class UsersFixture : public PosFixture {
 protected:
  static inline const QString kTenant = QStringLiteral("tenant-1");

  void SetUp() override {
    PosFixture::SetUp();
    users = SandboxUsers::of(*sandbox);
    signin = sandbox::SandboxSignin::of(*sandbox);
    ASSERT_TRUE(users && signin);
    // The owner goes into both stores under the same id: signin gets the account with its
    // credentials, users the row that the administration lists.
    signin->addUser({QStringLiteral("user-1"), QStringLiteral("duena@andina.ec"), QStringLiteral("Rosa Andrade"),
                     QStringLiteral("OWNER"), kTenant, QStringLiteral("clave-dueña-1")});
    users->addUser(kTenant, user("user-1", "duena@andina.ec", "Rosa", "Andrade", "OWNER", "ACTIVE"));
    users->addUser(kTenant, user("u-2", "Ana.Caja@Andina.ec", "Ana", "Mora", "CASHIER", "ACTIVE"));
    users->addUser(kTenant, user("u-3", "conta@andina.ec", "Pablo", "Salazar", "ACCOUNTANT", "BLOCKED"));
  }

  static QJsonObject user(const char* id, const char* email, const char* first, const char* last, const char* role,
                          const char* status) {
    return QJsonObject{{"id", id},     {"email", QString::fromUtf8(email)}, {"firstName", QString::fromUtf8(first)},
                       {"lastName", QString::fromUtf8(last)}, {"role", role}, {"status", status}};
  }

  // Role, company and user id can vary per test; fullName stays the same whichever userId is
  // passed.
  void signInAs(const QString& role, const QString& tenantId = kTenant, const QString& userId = QStringLiteral("user-1")) {
    Session session;
    session.userId = userId;
    session.fullName = QStringLiteral("Rosa Andrade");
    session.role = role;
    session.tenantId = tenantId;
    tallora::testing::activateWithStoredTokens(*container, session);
  }

  std::shared_ptr<AdminUsersNotifier> admin() { return container->read(adminUsersProvider); }
  const AsyncValue<QList<AdminUser>>& list() { return admin()->state(); }
  // Waits for the list's first load (the notifier starts it when created).
  void load() {
    admin();
    ASSERT_TRUE(waitFor([&] { return !list().isLoading(); }));
    ASSERT_TRUE(list().hasValue()) << list().errorText().toStdString();
    // Requests up to here belong to the load, so sent() skips them. A failed assertion above
    // leaves only load() itself, and mark then keeps its old value.
    mark = sandbox->requests().size();
  }
  std::optional<AdminUser> listed(const QString& email) {
    // The address is compared exactly, letter case included. A list without a value counts as
    // empty and gives nullopt.
    for (const AdminUser& row : list().value().value_or(QList<AdminUser>())) {
      if (row.email == email) return row;
    }
    return std::nullopt;
  }
  // "METHOD /path" of every request the administration sent since the load, oldest first.
  QStringList sent() const {
    QStringList lines;
    for (size_t i = mark; i < sandbox->requests().size(); ++i) {
      const auto& request = sandbox->requests()[i];
      if (request.path.startsWith(QStringLiteral("/users")) || request.path.startsWith(QStringLiteral("/emission-points/assignments")) ||
          request.path.startsWith(QStringLiteral("/auth/forgot-password"))) {
        lines << request.method + u' ' + request.path;
      }
    }
    return lines;
  }
  QJsonObject lastBody(const QString& method, const QString& path) const {
    // Needs at least one matching request, because back() may not be called on an empty list. The
    // mark is not applied here.
    return requestsTo(method, path).back().json();
  }

  size_t mark = 0;
  SandboxUsers* users = nullptr;
  sandbox::SandboxSignin* signin = nullptr;
};

}  // namespace tallora::testing
