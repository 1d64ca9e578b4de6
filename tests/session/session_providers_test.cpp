/*
 * Checks that the saved-accounts provider, keyed by a revision number, reads storage once per
 * revision. Sessions are saved through the service into an in-memory store and then read through
 * the container: a known key returns the object already built, while a new key builds one that
 * sees the later save.
 */
#include "support/await_task.h"
#include "core/auth/session_providers.h"
#include "core/providers/provider_container.h"
#include "core/storage/in_memory_secure_store.h"
#include "core/storage/storage_providers.h"
#include "jwt_factory.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using testing::awaitTask;

// The tenant goes into both the token and the field, so the two agree; the expiry is an hour past
// real time.
Session accountOf(const QString& tenantId) {
  return Session{.accessToken = testing::accessToken(QStringLiteral("u"), tenantId,
                                                     QDateTime::currentDateTime().addSecs(3600)),
                 .refreshToken = QStringLiteral("r"),
                 .userId = QStringLiteral("u"),
                 .role = QStringLiteral("OWNER"),
                 .tenantId = tenantId,
                 .sessionId = QStringLiteral("s"),
                 .deviceId = QStringLiteral("d")};
}

// A state without a value gives an empty list, so a comparison simply fails.
QStringList tenantsOf(const AsyncValue<QList<Session>>& value) {
  QStringList tenants;
  for (const auto& session : value.value().value_or(QList<Session>())) tenants << session.tenantId;
  return tenants;
}

TEST(SessionProviders, SavedAccountsAreReadAgainForEachNewRevision) {
  ProviderContainer container;
  // Overridden before the first read, so the service is built on this store.
  container.overrideProvider(secureStorageProvider, [](Ref&) -> std::shared_ptr<SecureStorageService> {
    return std::make_shared<SecureStorageServiceImpl>(std::make_shared<InMemorySecureStore>());
  });
  const auto service = container.read(sessionServiceProvider);
  EXPECT_EQ(service, container.read(sessionServiceProvider));
  awaitTask(service->saveSession(accountOf(QStringLiteral("t1"))));

  const auto first = container.read(savedSessionsProvider(0));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !first->state().isLoading(); }));
  EXPECT_EQ(tenantsOf(first->state()), QStringList({"t1"}));

  awaitTask(service->saveSession(accountOf(QStringLiteral("t2"))));
  EXPECT_EQ(container.read(savedSessionsProvider(0)), first);  // same revision, same list
  const auto second = container.read(savedSessionsProvider(1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !second->state().isLoading(); }));
  // The latest save leads the list.
  EXPECT_EQ(tenantsOf(second->state()), QStringList({"t2", "t1"}));
}

}  // namespace
}  // namespace tallora
